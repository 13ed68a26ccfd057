/*
 * Answers access questions for the session user from the company database. Form and option
 * permissions come from acessos, product rights from UtilizadorProduto, and product blocks,
 * warehouse lists and the cash-box switch from the user's UtilConfGeral row. Each check runs one
 * read through Regras::Leitura, and the anonymous lida helper reports a failed read under the
 * operation's name. Each function decides for itself whether a failure allows or refuses. For
 * UtilConfGeral, only the user's first row by NumRegisto counts.
 */
#include "rules/Permissoes.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "core/ParametrosEmpresa.h"
#include "core/ProgramaCorrente.h"
#include "core/Sessao.h"
#include "rules/AuxiliaresRegras.h"
#include "rules/ControloLeitura.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <cmath>

using ConversaoTexto::apara;
using ConversaoTexto::emBranco;

namespace Kilmo {

namespace {

using Regras::kCaptionFuncoes;

// The read, or nothing after reporting its failure under the operation's name.
bool lida(const Regras::Leitura& l, const QString& operacao) {
    if (!l.falhou()) return true;
    Regras::reportar(kCaptionFuncoes, operacao, l.erro());
    return false;
}

void armazemRecusado(const QString& strArmazem) {
    CaixaMensagem::mostrar(QStringLiteral("Não pode utilizar o Armazém ") + strArmazem + QStringLiteral("."),
                           QStringLiteral("informacao"));
}

} // namespace

bool Acesso(const QString& strNomeForm, const QString& strCaptionForm, const QString& strNomeObjecto,
            bool blnMostraMensagem) {
    // User "01" always passes, without any read.
    if (strSessaoUtilizador == QLatin1String("01")) return true;
    // The key joins program name, form name, caption and object name with no separator and must
    // equal acessos.chave exactly.
    const QString chave = ProgramaCorrente::nome() + strNomeForm + strCaptionForm + strNomeObjecto;
    Regras::Leitura l(ConnEmpresa,
                      QStringLiteral("SELECT value FROM acessos%1 WHERE utilizador = ? AND chave = ?")
                          .arg(ConnEmpresa.dialecto().semBloqueio()),
                      {strSessaoUtilizador, chave});
    // A failed read, a missing row or a value other than 1 denies.
    const bool permitido =
        lida(l, QStringLiteral("Acesso")) && l.temLinha() && Regras::valor(l.texto(QStringLiteral("value"))) == 1;
    if (!permitido && blnMostraMensagem)
        CaixaMensagem::mostrar(QStringLiteral("Acesso Negado!\r\nOpção: ") + strCaptionForm, QStringLiteral("critico"));
    return permitido;
}

bool Acesso_Utilizador_Produto(const QString& strProduto, const QString& strCampo) {
    const QString operacao = QStringLiteral("Acesso Utilizador Produto");
    // strCampo becomes a column name in the SQL, so it must first pass colunaCitada; an unknown
    // column is reported as error 207 and denies.
    const std::optional<QString> coluna = Regras::colunaCitada(ConnEmpresa, QStringLiteral("UtilizadorProduto"), strCampo);
    if (!coluna) {
        Regras::reportar(
            kCaptionFuncoes, operacao,
            db::erroDe(
                db::TipoErro::ObjetoInexistente, 207,
                QStringLiteral("A coluna '%1' não existe na tabela UtilizadorProduto.").arg(strCampo)));
        return false;
    }
    Regras::Leitura l(ConnEmpresa,
                      QStringLiteral("SELECT %1 AS Direito FROM UtilizadorProduto%2 WHERE Utilizador = ? AND Produto = ?")
                          .arg(*coluna, ConnEmpresa.dialecto().semBloqueio()),
                      {strSessaoUtilizador, strProduto});
    if (!lida(l, operacao)) return false;
    // No row for this user and product means no restriction.
    if (!l.temLinha()) return true;
    const QVariant v = l.rs().valor(0);
    // A text value must be exactly "1" and a numeric value must equal 1; NULL denies.
    return v.typeId() == QMetaType::QString ? v.toString() == QLatin1String("1") : (!v.isNull() && v.toDouble() == 1);
}

bool VerBloqueioUtilProduto(const QString& strProduto, QString& strUtilizador) {
    // A blank user becomes the session user, written back to the caller.
    if (emBranco(strUtilizador)) strUtilizador = strSessaoUtilizador;
    Regras::Leitura l(ConnEmpresa,
                      ConnEmpresa.dialecto().limitar(
                          QStringLiteral("SELECT BloqProduto FROM UtilConfGeral%1 WHERE Utilizador = ? ORDER BY NumRegisto")
                              .arg(ConnEmpresa.dialecto().semBloqueio()),
                          1),
                      {strUtilizador});
    // A list that cannot be read blocks: the sale waits until it can.
    if (!lida(l, QStringLiteral("Bloqueio de Produto do Utilizador"))) return true;
    if (!l.temLinha()) return false;
    const QString lista = l.texto(QStringLiteral("BloqProduto"));
    if (emBranco(lista)) return false;
    const QString produto = strProduto.toUpper();
    qsizetype inicio = 0;
    // Each entry ended by the separator character 0xA3 is compared with the product without regard
    // to case.
    for (qsizetype i = lista.indexOf(QChar(0xA3)); i >= 0; inicio = i + 1, i = lista.indexOf(QChar(0xA3), inicio))
        if (lista.mid(inicio, i - inicio).toUpper() == produto) return true;
    return false;
}

bool UtilizadorControloArmazens(const QString& strArmazem, bool blnMostraMensagem,
                                bool blnControloArmazemDestinoTRA) {
    Regras::Leitura l(ConnEmpresa,
                      ConnEmpresa.dialecto().limitar(
                          QStringLiteral("SELECT AltArmazem, ArmazensAcessos, ArmazensAcessosTRA FROM UtilConfGeral%1 "
                                         "WHERE Utilizador = ? ORDER BY NumRegisto")
                              .arg(ConnEmpresa.dialecto().semBloqueio()),
                          1),
                      {strSessaoUtilizador});
    if (l.falhou()) {
        Regras::reportar(kCaptionFuncoes, QStringLiteral("Utilizador Controlo Armazéns"), l.erro());
        return false;
    }
    QString acessos, acessosTRA;
    double altArmazem = 0;
    if (l.temLinha()) {
        acessos = l.texto(QStringLiteral("ArmazensAcessos"));
        acessosTRA = l.texto(QStringLiteral("ArmazensAcessosTRA"));
        // AltArmazem is rounded, so 0.4 counts as 0.
        altArmazem = std::round(Regras::valor(l.texto(QStringLiteral("AltArmazem"))));
    }
    // Each list is matched entry by entry, so that "1" never passes for "01".
    const auto naLista = [&](const QString& lista) {
        QVariantList pecas;
        EDiv::StripString(lista, QStringLiteral(";"), pecas);
        for (const QVariant& p : pecas)
            if (!p.toString().isEmpty() && p.toString() == strArmazem) return true;
        return false;
    };
    // For a transfer destination, a non-empty TRA list decides on its own, and its refusal shows
    // the message even when blnMostraMensagem is false.
    if (l.temLinha() && blnControloArmazemDestinoTRA && !emBranco(acessosTRA)) {
        if (naLista(acessosTRA)) return true;
        armazemRecusado(strArmazem);
        return false;
    }
    // A user who may not change warehouse and has no list is limited to the default warehouse or a
    // blank one.
    if (altArmazem == 0 && !emBranco(strArmazem) && emBranco(acessos) && strArmazem != strArmazemDefeito) {
        if (blnMostraMensagem) armazemRecusado(strArmazem);
        return false;
    }
    // From here an empty list allows any warehouse; with a list, a blank warehouse is refused
    // without a message and any other must be listed.
    if (emBranco(acessos)) return true;
    if (emBranco(strArmazem)) return false;
    if (naLista(acessos)) return true;
    if (blnMostraMensagem) armazemRecusado(strArmazem);
    return false;
}

bool Utilizador_Caixa_Controlo(const QString& strUtilizz, QLineEdit* txtTexty, QAbstractButton* cmdBott_Pesca) {
    Regras::Leitura l(ConnEmpresa,
                      ConnEmpresa.dialecto().limitar(
                          QStringLiteral("SELECT AltCaixa FROM UtilConfGeral%1 WHERE Utilizador = ? ORDER BY NumRegisto")
                              .arg(ConnEmpresa.dialecto().semBloqueio()),
                          1),
                      {strUtilizz});
    // A configuration that cannot be read keeps the default cash box.
    const bool lidaBem = lida(l, QStringLiteral("Utilizador Caixa Controlo"));
    // A user without a configuration row keeps the controls as they are and is allowed.
    if (lidaBem && !l.temLinha()) return true;
    // An AltCaixa other than 0 lets the user change the cash box. A 0, or a failed read, puts the
    // default cash box in the field and disables the field and its search button; null controls
    // are skipped.
    const bool pode = lidaBem && Regras::valor(l.texto(QStringLiteral("AltCaixa"))) != 0;
    if (!pode && txtTexty) txtTexty->setText(strCaixaDefeito);
    if (txtTexty) txtTexty->setEnabled(pode);
    if (cmdBott_Pesca) cmdBott_Pesca->setEnabled(pode);
    return pode;
}

} // namespace Kilmo
