#pragma once
// The per-table data file of a backup archive. Little-endian, no padding:
//   field count N (int16), N column records (name, type name, precision int32),
//   then rows of N field records (name, tagged value, ADO type int16) to the
//   end of the file. Texts are a uint16 byte count and Windows-1252 bytes.
// Values travel with a type tag: 1 NULL, 2 int16, 3 int32, 4 float, 5 double,
// 6 currency (int64 of ten-thousandths), 7 date (days since 1899-12-30 as a
// double), 8 text, 11 yes/no (int16 -1/0), 14 exact decimal, 17 byte,
// 0x2011 byte array (dims 1, count int32, lower bound 0, bytes).
// The exact decimal's payload is the 14 bytes of an automation DECIMAL after
// its type word: scale (byte), sign (byte, 0x80 negative), high 32 bits and
// low 64 bits of the 96-bit magnitude.
#include "core/DataAuto.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Copias {

enum Etiqueta : uint16_t {
    TagNulo = 1,
    TagInt16 = 2,
    TagInt32 = 3,
    TagFloat = 4,
    TagDouble = 5,
    TagMoeda = 6,
    TagData = 7,
    TagTexto = 8,
    TagBool = 11,
    TagDecimal = 14,
    TagByte = 17,
    TagBytes = 0x2011
};

// ADO DataTypeEnum codes written as each field's type.
enum TipoAdo : int16_t {
    AdoSmallInt = 2,
    AdoInteger = 3,
    AdoSingle = 4,
    AdoDouble = 5,
    AdoCurrency = 6,
    AdoBoolean = 11,
    AdoTinyInt = 17,
    AdoBigInt = 20,
    AdoGuid = 72,
    AdoBinary = 128,
    AdoChar = 129,
    AdoWChar = 130,
    AdoNumeric = 131,
    AdoDBDate = 133,
    AdoDBTimeStamp = 135,
    AdoVarChar = 200,
    AdoLongVarChar = 201,
    AdoVarWChar = 202,
    AdoLongVarWChar = 203,
    AdoVarBinary = 204,
    AdoLongVarBinary = 205
};

// The ADO type of a column of the server type `tipo` ("varchar", "int", ...,
// as the column record names it); 0 for a type the archive does not name.
int16_t tipoAdo(const QString& tipo);

struct Coluna {
    QString nome;
    QString tipo;      // server type name: "varchar", "int", "datetime", ...
    int32_t precisao = 0;
};

// A 96-bit exact decimal: magnitude / 10^escala, with its sign.
struct Decimal {
    uint8_t escala = 0;
    bool negativo = false;
    uint32_t hi = 0;
    uint64_t lo = 0;
    // The decimal's C-locale text ("-12.3400").
    QString texto() const;
    // From a double: its shortest exact decimal; nothing when it does not fit
    // (more than 28 decimals or a magnitude beyond 96 bits, infinities, NaN).
    static std::optional<Decimal> deDouble(double v);
    static Decimal deInteiro(int64_t v);
    // Back to the value the database takes: int64 when whole and in range, else double.
    QVariant valor() const;
};

struct Valor {
    uint16_t tag = TagNulo;
    int64_t inteiro = 0; // tags 2, 3, 6, 11, 17 (yes/no as -1/0)
    double real = 0;     // tags 4, 5, 7
    QByteArray bytes;    // tag 8 (Windows-1252) and 0x2011
    Decimal decimal;     // tag 14
};

// A field of a row as it lies in the reader's buffer: the text or byte
// array is not copied (`bytes`, `n`) and stays valid until the next read.
struct ValorVisto {
    uint16_t tag = TagNulo;
    int64_t inteiro = 0; // as in Valor
    double real = 0;
    const char* bytes = nullptr;
    int32_t n = 0;
    Decimal decimal;
};


// Windows-1252 bytes as UTF-8 at `utf8` (room for 3 * n bytes); its length.
int ansiParaUtf8(const char* ansi, int n, char* utf8);

// Writes one table's data file through a large buffer; every write is
// checked, so a full disk ends the file with an error.
class EscritorZip;

class EscritorDados {
public:
    bool abrir(const QString& caminho);
    // Straight into a new member of a zip being written.
    bool abrir(EscritorZip& zip, const QString& membro);
    bool cabecalho(const QList<Coluna>& colunas);
    // One field of the current row; the field's name goes as `nomeAnsi`
    // (already encoded, the column's name).
    void campo(const QByteArray& nomeAnsi, const Valor& v, int16_t tipoAdo);
    // A text field encoded in place, recorded with the column's ADO type;
    // false, writing nothing, when the text does not fit the code page or the
    // 16-bit length.
    bool campoTexto(const QByteArray& nomeAnsi, const QString& texto, int16_t tipoAdo);
    // The same from the text's UTF-8 bytes.
    bool campoTexto(const QByteArray& nomeAnsi, QByteArrayView utf8, int16_t tipoAdo);
    // A NULL field.
    void campoNulo(const QByteArray& nomeAnsi, int16_t tipoAdo);
    bool fechar();
    const QString& erro() const { return m_erro; }

private:
    void novoBuffer();
    bool despejar();
    void texto(const QByteArray& b);
    // Room for n more bytes in the buffer (written out first when full).
    char* reservar(qint64 n) {
        if (m_usados + n > m_capacidade) return reservarCheio(n);
        char* p = m_dados + m_usados;
        m_usados += n;
        return p;
    }
    char* reservarCheio(qint64 n);
    // The field's name, its tag and `n` bytes of value after them.
    char* inicioCampo(const QByteArray& nomeAnsi, uint16_t tag, qint64 n);
    template <typename T>
    void poe(T v);
    QFile m_f;
    EscritorZip* m_zip = nullptr;
    QByteArray m_buf;
    char* m_dados = nullptr; // m_buf's bytes
    qint64 m_capacidade = 0;
    qint64 m_usados = 0;
    QString m_erro;
};

// A text as Windows-1252 for the file; nothing when a character has no byte
// there or the text is longer than 65,535 bytes.
std::optional<QByteArray> textoAnsi(const QString& s);

// Reads one table's data file through a buffer, checking every record.
class LeitorDados {
public:
    enum class Estado { Linha, Fim, Erro };
    bool abrir(const QString& caminho);
    // A file still being written, of the size given: where the bytes written
    // so far run out, `esperar` is asked to wait for more (false: no more come).
    bool abrir(const QString& caminho, qint64 tamanho, std::function<bool()> esperar);
    // Field count and column records; false on a damaged header.
    bool cabecalho(QList<Coluna>& colunas);
    // The next row (its N values in column order), the clean end of the
    // file, or a damaged file (erro() says why).
    Estado linha(QList<Valor>& valores, QList<int16_t>* tiposAdo = nullptr);
    // The next row, when all of it lies in the buffer and is sound: its
    // values where they lie (valid until the next read). False, with nothing
    // consumed, otherwise: linha() then reads it or says what is wrong.
    bool linhaNoBuffer(std::vector<ValorVisto>& valores);
    // Checking only: rows are checked and passed over; the values are not
    // given (texts and byte arrays are never copied).
    void setSoVerificar(bool v) { m_saltar = v; }
    const QString& erro() const { return m_erro; }
    qint64 tamanho() const { return m_tamanho; }

private:
    bool ler(void* destino, qint64 n);
    bool lerTexto(QByteArray& b);
    bool lerValor(Valor& v);
    // Passes over the next row when all of it lies in the buffer and it is
    // sound, giving its values where they lie when asked; false (nothing
    // consumed) otherwise.
    bool saltarLinha(std::vector<ValorVisto>* valores = nullptr);
    // The next text equals `esperado` (and is passed over).
    bool nomeIgual(const QByteArray& esperado);
    QFile m_f;
    QByteArray m_buf;
    qint64 m_pos = 0;   // position in the buffer
    qint64 m_lidos = 0; // bytes consumed from the file
    qint64 m_tamanho = 0;
    bool m_saltar = false;
    QList<QByteArray> m_nomes; // column names as written
    QByteArray m_nome;         // a name that lies across two buffer fills
    std::function<bool()> m_esperar;
    QString m_erro;
};

// The server types the archive may name, and their kind for restoring.
bool tipoConhecido(const QString& tipo);
bool tipoTexto(const QString& tipo);

} // namespace Copias
