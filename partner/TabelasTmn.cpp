#include "partner/TabelasTmn.h"

namespace Tmn {

namespace {
// SQL Server's definitions; the embedded engine takes the shipped schema.
const char* const ddlEquivalencias =
    "CREATE TABLE Tmn_Equivalencias (NumRegisto numeric(18,0) IDENTITY(1,1) NOT NULL, "
    "Tabela varchar(20) NULL, Codigo varchar(15) NULL, Equivalencia varchar(10) NULL, "
    "Utilizador varchar(2) NULL, DataSys datetime NULL, Movimento varchar(1) NULL, "
    "Venda varchar(1) NULL, Inventario varchar(1) NULL, "
    "CONSTRAINT PRK_Tmn_Equivalencias PRIMARY KEY CLUSTERED (NumRegisto))";
const char* const ddlConfig =
    "CREATE TABLE Tmn_Config (NumRegisto numeric(18,0) IDENTITY(1,1) NOT NULL, "
    "CodigoAgente varchar(50) NULL, Ficheiro_M varchar(50) NULL, Ficheiro_V varchar(50) NULL, "
    "Ficheiro_I varchar(50) NULL, Extensao_M varchar(5) NULL, Extensao_V varchar(5) NULL, "
    "Extensao_I varchar(5) NULL, LocalizacaoExporta varchar(500) NULL, "
    "CONSTRAINT PRK_Tmn_Config PRIMARY KEY CLUSTERED (NumRegisto))";

bool criar(db::Ligacao& lig, const QString& tabela, const char* ddlServidor) {
    if (lig.existeTabela(tabela)) return true;
    if (lig.motor() == db::Motor::Embutido) return db::Esquema::criarTabelas(lig, {tabela});
    return lig.executar(QString::fromLatin1(ddlServidor));
}
} // namespace

bool CriarTabelas(db::Ligacao& lig) {
    if (!criar(lig, "Tmn_Equivalencias", ddlEquivalencias) || !criar(lig, "Tmn_Config", ddlConfig))
        return false;
    for (const char* flag : {"Movimento", "Venda", "Inventario"}) {
        if (lig.existeColuna("Tmn_Equivalencias", flag)) continue;
        const QString tipo = lig.motor() == db::Motor::Embutido
                                 ? QString(" varchar(1) COLLATE ") + db::Embutido::kColacao
                                 : QString(" varchar(1) NULL");
        if (!lig.executar(QString("ALTER TABLE Tmn_Equivalencias ADD ") + flag + tipo)) return false;
    }
    return true;
}

} // namespace Tmn
