#pragma once
// The first worksheet of a spreadsheet file, read as the texts of its cells:
// .xls through freexl, .xlsx (a zip of XML parts) through libzip and an XML
// reader. Numbers come as their shortest text ("1234.5"), dates as
// "dd-mm-yyyy", texts as written.
#include <QHash>
#include <QString>

class FolhaCalculo {
public:
    bool abrir(const QString& ficheiro, QString& erro);
    // The last row that holds a cell (rows and columns from 1), 0 when none.
    int ultimaLinha() const { return m_ultima; }
    int primeiraLinha() const { return m_primeira; }
    QString celula(int linha, int coluna) const { return m_celulas.value(chave(linha, coluna)); }

private:
    static qint64 chave(int l, int c) { return (qint64(l) << 20) | qint64(c); }
    void guardar(int linha, int coluna, const QString& texto);
    bool abrirXls(const QString& ficheiro, QString& erro);
    bool abrirXlsx(const QString& ficheiro, QString& erro);

    QHash<qint64, QString> m_celulas;
    int m_primeira = 0;
    int m_ultima = 0;
};
