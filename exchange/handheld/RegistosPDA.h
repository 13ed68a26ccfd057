#pragma once
// The hand-held terminal's table files: the record frame every record shares
// (its letter, fixed-width fields, CR LF), the layout of each record, the
// steps of each file (letter, table, row order, caption) and the text form of
// a column value.
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

namespace PDA {

// Where the blanks go: before the text (text at the right), after it (text
// at the left), or none at all for a number of decimals, one digit 0 to 9.
enum class Lado { Antes, Depois, Numero };

struct Campo {
    const char* coluna;
    int16_t largura; // 1 for Lado::Numero
    Lado lado;
};
using Layout = std::vector<Campo>;

// The layouts, by what the record carries.
const Layout& layoutConfiguracao();
const Layout& layoutClientes();
const Layout& layoutProdutos();
const Layout& layoutExistencias();
const Layout& layoutMovClientes();
const Layout& layoutMovProdutos();
const Layout& layoutPromocoes();
const Layout& layoutBonus();
const Layout& layoutBonusPatamares();
const Layout& layoutObjectivos();
const Layout& layoutFormasPagamento();
const Layout& layoutClienteProdutos();
const Layout& layoutObras();
const Layout& layoutObrasEmpregados();
const Layout& layoutAnimais();
const Layout& layoutSemen();
const Layout& layoutTiposMovimento();
const Layout& layoutVendedoresVet();
const Layout& layoutMovAnimais();

// One table of a file: its records follow the configuration record in the
// order of the steps.
struct Passo {
    char letra;
    const char* tabela;
    const char* ordem;   // ORDER BY columns
    const char* legenda; // progress caption, followed by the row count and ")"
    const Layout* layout;
    bool todasLinhas = false;     // every row of the table, not only the salesman's
    bool continuaAnterior = false; // shares the previous step's buffer (its records follow)
};

struct FicheiroPDA {
    const char* tipo;      // transaction type
    const char* nome;      // file name, also the attachment's name
    const char* descricao; // message text
    std::vector<Passo> passos;
};

// The files, one per transaction type.
const std::vector<FicheiroPDA>& ficheirosPDA();
// The file of a transaction type (compared exactly), or nothing.
const FicheiroPDA* ficheiroDoTipo(const QString& tipo);
// The configuration record's table and caption.
inline constexpr const char* TabelaConfiguracao = "PDA_Config";

// The text of a column value as the terminal reads it, whatever the
// machine's locale: texts as stored; numbers in their shortest form with "."
// and no grouping; dates "dd-mm-yyyy", with " HH:mm:ss" when not midnight;
// bits "True"/"False". Nothing for NULL.
std::optional<QString> textoPadrao(const QVariant& v);

// The number at the start of a text, as a plain numeric parse reads it
// (blanks skipped, a sign, digits and one "."), in its shortest form; "0"
// when the text has no leading number.
QString numeroInicial(const QString& texto);

// The length of a record of the layout with its CR LF.
int comprimentoRegisto(const Layout& layout);

// Why a record could not be written, in a sentence for the user.
struct FalhaRegisto {
    QString mensagem;
};

// Appends the record of the current row in Windows-1252: the letter, the
// fields and CR LF. A line break inside a value becomes a blank. NULL, a value longer than its
// field, a number of decimals other than one digit, a character outside
// Windows-1252 or a missing column fail with a
// sentence naming the file, the table, the column and the record number
// (1-based within the table). `indices` caches the columns' positions.
std::optional<FalhaRegisto> acrescentarRegisto(QByteArray& buffer, char letra, const Layout& layout,
                                               const db::Recordset& rs, std::vector<int>& indices,
                                               const QString& ficheiro, const QString& tabela, long registo);

} // namespace PDA
