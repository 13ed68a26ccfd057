// The notices and lists addressed to one party, and the carrier and control
// messages of the exchange.
#include "core/KilmoTexto.h"
#include "core/Sessao.h"
#include "exchange/Construcao.h"

#include <QCoreApplication>

using namespace MensagemTCN;

namespace {

const QString Espacos10 = QString(10, u' ');

QString sub(const QStringList& linha, int i) { return i < linha.size() ? linha[i] : QString(); }

// One list row: item text, sub-item 1, sub-item 2 (right), sub-items 3 to 7,
// and with `longa` sub-items 8 to 16 (right).
QString linhaLista(const QStringList& l, bool longa, const QString& tipo, qsizetype n) {
    const QString onde = QStringLiteral(" da linha %1 da lista").arg(n + 1);
    QString r;
    r += campo(sub(l, 0), 15, 'E', tipo, QStringLiteral("texto") + onde);
    r += campo(sub(l, 1), 50, 'E', tipo, QStringLiteral("coluna 1") + onde);
    r += campo(sub(l, 2), 20, 'D', tipo, QStringLiteral("coluna 2") + onde);
    for (int i = 3; i <= 7; ++i) r += campo(sub(l, i), 20, 'E', tipo, QStringLiteral("coluna %1").arg(i) + onde);
    if (longa)
        for (int i = 8; i <= 16; ++i) r += campo(sub(l, i), 20, 'D', tipo, QStringLiteral("coluna %1").arg(i) + onde);
    return r;
}

QString contribuinteEmpresa() {
    return procura(QStringLiteral("TarvoComNet_Config"), QStringLiteral("Contribuinte"));
}

} // namespace

// 4900: header, CR LF and the free text as it is.
QString TarvoComNet::mensagemEntidade(Pedido& p) {
    p.receptor = receptorDaEntidade(p.cliFor, p.entidade, p.receptor, p.tipo);
    return prefixo(p, hojeDMA()) + Espacos10 + QStringLiteral(" ") + CRLF + p.texto;
}

// 0005 and 0006: header and one record per list row.
QString TarvoComNet::mensagemLista(Pedido& p) {
    const QList<QStringList>& linhas = p.exibicao.lvwListaTMP();
    if (linhas.isEmpty()) return {};
    p.receptor = receptorDaEntidade(p.cliFor, p.entidade, p.receptor, p.tipo);
    const bool longa = p.tipo == u"0006";
    QString r = prefixo(p, hojeDMA()) + Espacos10 + CRLF;
    for (qsizetype i = 0; i < linhas.size(); ++i) r += linhaLista(linhas[i], longa, p.tipo, i) + CRLF;
    return r;
}

// 1000 to 1006: one record with the type's description and the text.
QString TarvoComNet::mensagemAviso(Pedido& p) {
    p.receptor = receptorDaEntidade(p.cliFor, p.entidade, p.receptor, p.tipo);
    QString r = prefixo(p, hojeDMA()) + Espacos10 + Espacos10;
    if (p.tipo == u"1000" || p.tipo == u"1002" || p.tipo == u"1004")
        return r + campo(p.texto + p.descricaoEnvia, 200, 'E', p.tipo, QStringLiteral("Texto"));
    r += campo(p.descricaoEnvia, 100, 'E', p.tipo, QStringLiteral("Descrição"));
    return r + campo(p.texto, 200, 'E', p.tipo, QStringLiteral("Texto"));
}

// 5003 to 5008: to the head office (odd) or to a member company (even).
QString TarvoComNet::mensagemSede(Pedido& p) {
    const bool sede = p.tipo == u"5003" || p.tipo == u"5005" || p.tipo == u"5007";
    if (sede) {
        p.receptor = codigoSede(p.tipo);
    } else {
        validarCodigo(p.entidadeTCN, QStringLiteral("do destinatário"), p.tipo);
        p.receptor = p.entidadeTCN;
    }
    QString r = prefixo(p, hojeDMA()) + Espacos10 + campo(p.entidade, 10, 'E', p.tipo, QStringLiteral("Entidade"));
    if (sede) return r + campo(p.texto + p.descricaoEnvia, 200, 'E', p.tipo, QStringLiteral("Texto"));
    r += campo(p.descricaoEnvia, 100, 'E', p.tipo, QStringLiteral("Descrição"));
    return r + campo(p.texto, 200, 'E', p.tipo, QStringLiteral("Texto"));
}

// 5009 (every row, to the head office) and 5010 (rows with an item text, to a
// member company).
QString TarvoComNet::mensagemListaSede(Pedido& p) {
    const QList<QStringList>& linhas = p.exibicao.lvwListaTMP();
    if (linhas.isEmpty()) return {};
    const bool sede = p.tipo == u"5009";
    if (sede) {
        p.receptor = codigoSede(p.tipo);
    } else {
        validarCodigo(p.entidadeTCN, QStringLiteral("do destinatário"), p.tipo);
        p.receptor = p.entidadeTCN;
    }
    QString r = prefixo(p, hojeDMA()) + Espacos10 + campo(p.entidade, 10, 'E', p.tipo, QStringLiteral("Entidade")) + CRLF;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (!sede && sub(linhas[i], 0).trimmed().isEmpty()) continue;
        r += linhaLista(linhas[i], !sede, p.tipo, i) + CRLF;
    }
    return r;
}

// 5014, 5016, 5025: the 94-character carrier line of a file; 5019, 5020 also
// the text after it.
QString TarvoComNet::mensagemFicheiro(Pedido& p) {
    if (p.emissor.trimmed().isEmpty()) return {};
    QString r = campoRef(p.emissor, 10, p.tipo, QStringLiteral("Emissor"));
    r += campoRef(p.receptor, 10, p.tipo, QStringLiteral("Receptor"));
    r += p.tipo;
    r += campo(hojeAMD(), 10, 'E', p.tipo, QStringLiteral("Data"));
    r += QStringLiteral("  ");
    r += campo(horaAgora(), 8, 'E', p.tipo, QStringLiteral("Hora"));
    r += campo(p.texto, 50, 'E', p.tipo, QStringLiteral("Texto"));
    if (p.tipo == u"5019" || p.tipo == u"5020") r += CRLF + p.texto;
    return r;
}

// 5022: a free text to a client.
QString TarvoComNet::mensagemTextoCliente(Pedido& p) {
    p.receptor = receptorDaEntidade(QStringLiteral("C"), p.entidade, p.receptor, p.tipo);
    return prefixo(p, hojeDMA()) + Espacos10 + QStringLiteral(" ") + CRLF + p.texto;
}

// 9009 to 9012: to the reserved receiver "0000".
QString TarvoComNet::mensagemReservada(Pedido& p) {
    if (p.emissor.trimmed().isEmpty()) return {};
    p.receptor = QStringLiteral("0000");
    QString r = campoRef(p.emissor, 10, p.tipo, QStringLiteral("Emissor"));
    r += campoRef(p.receptor, 10, p.tipo, QStringLiteral("Receptor"));
    r += p.tipo;
    r += campo(hojeAMD(), 10, 'E', p.tipo, QStringLiteral("Data"));
    if (p.tipo == u"9009" || p.tipo == u"9010") return r + campo(p.texto, 50, 'E', p.tipo, QStringLiteral("Texto"));
    return r + p.texto;
}

// 9000: the company's identification under a temporary code, which the
// generator keeps in CodigoTMP just before it queues the message.
QString TarvoComNet::mensagemIdentificacaoTMP(Pedido& p) {
    p.emissor = QStringLiteral("0000");
    p.receptor = QStringLiteral("0000");
    QString codigo = p.numero;
    QString r = campoRef(p.emissor, 10, p.tipo, QStringLiteral("Emissor"));
    r += campoRef(p.receptor, 10, p.tipo, QStringLiteral("Receptor"));
    r += campoRef(codigo, 50, p.tipo, QStringLiteral("Código Temporário"));
    r += campo(contribuinteEmpresa(), 9, 'E', p.tipo, QStringLiteral("Contribuinte"));
    r += campo(strNomeEmpresaListagem, 100, 'E', p.tipo, QStringLiteral("Nome da Empresa nas Listagens"));
    r += campo(strSessaoNomeEmpresa, 100, 'E', p.tipo, QStringLiteral("Nome da Empresa"));
    m_codigoTMP = codigo;
    p.numero = QStringLiteral("XXXXXXXXXX");
    return r;
}

// 9002, 9003: the company's identification to a client or supplier, then a text.
QString TarvoComNet::mensagemIdentificacao(Pedido& p) {
    if (p.entidade.trimmed().isEmpty()) return {};
    const QString tipoEntidade = p.cliFor.isEmpty() ? QStringLiteral("C") : p.cliFor;
    if (tipoEntidade == u"C" || tipoEntidade == u"F")
        p.receptor = receptorDaEntidade(tipoEntidade, p.entidade, p.receptor, p.tipo);
    QCoreApplication::processEvents();
    QString r = campoRef(p.emissor, 10, p.tipo, QStringLiteral("Emissor"));
    r += campoRef(p.receptor, 10, p.tipo, QStringLiteral("Receptor"));
    r += campo(contribuinteEmpresa(), 9, 'E', p.tipo, QStringLiteral("Contribuinte"));
    r += campo(strNomeEmpresaListagem, 50, 'E', p.tipo, QStringLiteral("Nome da Empresa nas Listagens"));
    r += CRLF + p.texto;
    p.numero = QStringLiteral("XXXXXXXXXX");
    return r;
}
