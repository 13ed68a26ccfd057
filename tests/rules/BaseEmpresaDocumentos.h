#pragma once
// The company of the document and entity rules with the tables they read,
// user "07" with default warehouse "A1" and cash box "CX1", in the program
// "WTarvoTmn".
#include "EmpresaControlos.h"

namespace teste {

class BaseEmpresaDocumentos : public EmpresaControlos {
protected:
    BaseEmpresaDocumentos()
        : EmpresaControlos({"Atribui", "log_atribui", "movcliente", "MovClienteGuias", "log_movcliente", "TabTipoMov", "LinRec",
                            "UtilConfGeral", "UtilConfig_Div", "Utilizador", "ParamGeral", "MovProduto", "MovFornece",
                            "Produtos", "TabUnidades", "acessos", "TabTipoMovUtilizador", "UtilizadorProduto", "AutorizaMov", "CRV_TabMeios", "ProdutosLocalizacoes", "ClientesMoradas",
                            "ForneceMoradas", "ClientesMoradasListagens", "ForneceMoradasListagens", "TabPostal"}) {
        strArmazemDefeito = QStringLiteral("A1");
        strCaixaDefeito = QStringLiteral("CX1");
        QCoreApplication::setApplicationName(QStringLiteral("WTarvoTmn"));
    }
    ~BaseEmpresaDocumentos() override {
        strArmazemDefeito.clear();
        strCaixaDefeito.clear();
    }
    int contar(const QString& sql, const QVariantList& p = {}) { return valor(sql, p).toInt(); }
};

} // namespace teste
