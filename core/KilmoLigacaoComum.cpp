/*
 * Helpers shared by the connection code: restoring the pointer, two kinds of message box, reading
 * named fields of a query's first row into a map, and telling a missing setting.
 */
#include "core/KilmoLigacaoComum.h"

#include "core/CaixaMensagem.h"

#include <QGuiApplication>

namespace Kilmo::detalhe {

void ponteiroNormal() {
    if (!qGuiApp) return;
    // Override cursors stack, so each one is popped until none remains; a single restore would
    // leave the earlier ones in place.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void mensagemCritica(const QString& texto) {
    CaixaMensagem::mostrar(texto, "critico");
}

void mensagemNaoSeAplica(const QString& operacao) {
    CaixaMensagem::mostrar(
        QString("A operação \"%1\" não se aplica a este tipo de servidor: só existe nos servidores "
                "SQL Server.")
            .arg(operacao),
        "informacao");
}

Leitura lerLinha(db::Ligacao& lig, const QString& sql, const QStringList& campos, QVariantMap& linha,
                 db::Erro& erro, const QVariantList& parametros) {
    db::Recordset rs = lig.abrirRs(sql, parametros);
    if (!rs.aberto()) {
        erro = lig.lastError();
        return Leitura::Falhou;
    }
    // An opened query with no rows is SemLinha, not a failure, and leaves erro untouched.
    if (rs.eof()) return Leitura::SemLinha;
    for (const QString& c : campos) {
        const int i = rs.indice(c);
        // The first unknown field stops the read; fields already read stay in linha.
        if (i < 0) {
            erro = db::Erro();
            erro.tipo = db::TipoErro::ObjetoInexistente;
            erro.nativo = 207;
            erro.mensagem = QString("O campo '%1' não existe.").arg(c);
            return Leitura::Falhou;
        }
        linha.insert(c, rs.valor(i));
    }
    return Leitura::Lida;
}

bool falta(const QVariant& v) {
    // Whitespace-only text counts as missing, e.g. "  ".
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace Kilmo::detalhe
