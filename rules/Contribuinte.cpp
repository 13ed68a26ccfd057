/*
 * Checks and substitutes client and supplier tax numbers, reading the company database through
 * ConnEmpresa. VerContribuinteComLetras inspects only the characters. VerContribuinte looks for
 * another entity with the same number in Clientes or Fornece and warns. SubstituirContribuinte
 * applies the single substitution set in ParamGeral.
 */
#include "rules/Contribuinte.h"

#include "core/CaixaMensagem.h"
#include "core/Sessao.h"
#include "rules/ControloLeitura.h"

namespace Kilmo {

bool VerContribuinteComLetras(const QString& strContribuinte, bool blnMostraMSG) {
    bool letras = false;
    // Any character outside 0 to 9 counts, spaces and a country prefix included. An empty text has
    // none and returns false.
    for (const QChar c : strContribuinte)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            letras = true;
            break;
        }
    if (letras && blnMostraMSG)
        CaixaMensagem::mostrarComTitulo(
            QStringLiteral("AVISO"),
            QStringLiteral("Este Contribuinte contém caracteres não numéricos!\r\n\r\nCondições a evitar na composição "
                           "do Contribuinte:\r\n   - Prefixo do país;\r\n   - Espaços e letras;\r\n\r\nEm resumo, "
                           "digite apenas o contribuinte Oficial."),
            QStringLiteral("exclamacao"));
    return letras;
}

void VerContribuinte(const QString& strCliFor, const QString& strCodigoIgnorar, const QString& strContribuinte,
                     const QString& strPais) {
    if (strContribuinte.trimmed().isEmpty()) return;
    qsizetype inicio = 0;
    while (inicio < strContribuinte.size() && strContribuinte[inicio] == QLatin1Char(' ')) ++inicio;
    const QString numero = strContribuinte.mid(inicio);
    const QString letra = strCliFor.left(1).toUpper();
    QString tabela;
    // Only the first letter of strCliFor picks the table, in either case. Anything else checks
    // nothing.
    if (letra == QLatin1String("C")) tabela = QStringLiteral("Clientes");
    else if (letra == QLatin1String("F")) tabela = QStringLiteral("Fornece");
    else return;
    db::Ligacao& lig = ConnEmpresa;
    // strCodigoIgnorar keeps the entity being edited from matching itself. The country must match
    // as well, so the same number in another country is not reported.
    Regras::Leitura l(lig,
                      lig.dialecto().limitar("SELECT Codigo, Descricao, Contribuinte FROM " + tabela +
                                                 " WHERE Codigo <> ? AND Contribuinte = ? AND Pais = ? ORDER BY NumRegisto",
                                             1),
                      {strCodigoIgnorar, numero, strPais});
    // The warning is shown only when a row comes back. It names the first match by NumRegisto.
    if (!l.temLinha()) return;
    CaixaMensagem::mostrarComTitulo(QStringLiteral("A V I S O"),
                                    QStringLiteral("Já existe uma entidade com este contribuinte!\r\n") +
                                        l.texto(QStringLiteral("Descricao")) + QStringLiteral(" (") +
                                        l.texto(QStringLiteral("Codigo")) + QStringLiteral(") - ") +
                                        l.texto(QStringLiteral("Contribuinte")),
                                    QStringLiteral("informacao"));
}

QString SubstituirContribuinte(const QString& strContribuinte) {
    const QString numero = strContribuinte.trimmed();
    db::Ligacao& lig = ConnEmpresa;
    // There is no ORDER BY or limit, so the first row the driver returns is used.
    Regras::Leitura l(lig, "SELECT ImpSubsContrib, ImpSubsContrib_Origem, ImpSubsContrib_Destino FROM ParamGeral" +
                               lig.dialecto().semBloqueio());
    // The substitution applies only when ImpSubsContrib is 1 and the trimmed origin equals the
    // trimmed number. For example, an origin of " 123 " matches an input of "123 ".
    if (!l.temLinha() || l.inteiro(QStringLiteral("ImpSubsContrib")) != 1) return numero;
    if (l.texto(QStringLiteral("ImpSubsContrib_Origem")).trimmed() != numero) return numero;
    const QVariant destino = l.rs().valor(QStringLiteral("ImpSubsContrib_Destino"));
    // A NULL destination leaves the number as given, trimmed. The destination itself is returned
    // untrimmed.
    if (!destino.isValid() || destino.isNull()) return numero;
    return destino.toString();
}

} // namespace Kilmo
