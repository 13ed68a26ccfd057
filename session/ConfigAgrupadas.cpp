#include "session/ConfigAgrupadas.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "platform/Ansi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ConfigAgrupadas {
namespace {
// A connection file of five short lines; anything much larger is not one.
constexpr qint64 kTamanhoMaximo = 64 * 1024;
// No server, database, login, password or type is longer than SQL Server's names.
constexpr int kValorMaximo = 128;

void critico(const QString& texto) {
    CaixaMensagem::mostrar(texto, "critico");
}
} // namespace

QString ficheiro(const QString& pasta) {
    const QString p = pasta.isEmpty() ? QCoreApplication::applicationDirPath() : pasta;
    return QDir(p).filePath("Config.cfg");
}

bool Carrega_Config_Ligacao_bln(QString& strServidor, QString& strBaseDados, QString& strLoginCfg,
                                QString& strPasswordCfg, QString& strTipoAutenticaCfg, const QString& pasta) {
    const QString nome = ficheiro(pasta);
    if (!QFileInfo(nome).isFile()) {
        critico(QString::fromUtf8("Aplicativo sem as configuração definidas!\n"
                                  "Coloque o ficheiro Config.cfg na pasta do programa."));
        return false;
    }
    QFile f(nome);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly)) bytes = f.read(kTamanhoMaximo + 1);
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        critico(QString::fromUtf8("Não foi possível abrir as configuração definidas!\n") + f.errorString());
        return false;
    }
    const QString texto = Ansi::toUnicode(bytes);
    // Only blanks count here: a file of line breaks goes on to the check of its lines.
    if (ConversaoTexto::apara(texto).isEmpty() || bytes.size() > kTamanhoMaximo) {
        critico(QString::fromUtf8("Não foi possível abrir as configuração definidas!"));
        return false;
    }
    QVariantList pecas;
    EDiv::StripString(texto, "\r\n", pecas);
    QString* destinos[] = {&strServidor, &strBaseDados, &strLoginCfg, &strPasswordCfg, &strTipoAutenticaCfg};
    // Fewer than five lines is never a complete configuration, whatever the caller passed.
    bool longo = pecas.size() < 5;
    for (int i = 0; i < 5 && i < pecas.size(); ++i) {
        const QString v = pecas[i].toString();
        if (v.size() > kValorMaximo)
            longo = true;
        else
            *destinos[i] = v;
    }
    for (QString* d : destinos)
        if (d->trimmed().isEmpty()) longo = true;
    if (longo) {
        critico(QString::fromUtf8("Não tem as configurações bem definidas!"));
        return false;
    }
    return true;
}
} // namespace ConfigAgrupadas

QString Texto_Ate_Caracter_str(const QString& strTexto, const QString& strCaracter) {
    if (strCaracter.size() != 1) return strTexto;
    const qsizetype i = strTexto.indexOf(strCaracter.at(0));
    return i < 0 ? strTexto : strTexto.left(i);
}
