/*
 * Builds, fills and manipulates list views through their ModeloLista model, whose columns are
 * 1-based while cell text takes a 0-based column index. Cria_lvwLISTA (or a spec from
 * Cria_ListaParaLVW) must define the columns and their field tags first, because CarregaLVW_GERAL,
 * lvw_GetValue and lvw_PutValue find columns by tag. A typed column ("DATA" or "VALOR") gets a
 * hidden companion column holding a sort key. The loaders, lvw_PutValue and
 * Carrega_Lista_CamposESPCIAL keep that key in step, and OrdenaLista sorts by it. The sort
 * direction is one shared static toggled on each sort, and the check-inversion menu is a
 * replaceable static function.
 */
#include "ui/listas/KilmoListas.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "core/Erros.h"
#include "core/KilmoProgresso.h"
#include "core/ParametrosEmpresa.h"
#include "core/Sessao.h"
#include "core/TextoMoeda.h"
#include "platform/Definicoes.h"
#include "ui/EDivFormularios.h"
#include "ui/listas/ChavesLista.h"
#include "ui/listas/FolhaCalculo.h"
#include "ui/listas/ListasComum.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QSettings>

namespace Kilmo {
namespace {
// The width item: blanks skipped, then digits with at most one ".".
double lerLargura(const QString& item) {
    // Example: " 12.5.3x" keeps "12.5" and gives 12.5; a first character that is neither blank nor
    // digit leaves the text empty, which reads as 0.
    QString s;
    bool ponto = false;
    for (QChar c : item) {
        if (c == u' ') continue;
        if (c.isDigit()) s += c;
        else if (c == u'.' && !ponto) { ponto = true; s += c; }
        else break;
    }
    return s.toDouble();
}

// The alignment item: only its last character counts; -1 for a digit the list refuses.
int lerAlinhamento(const QString& a) {
    // Example: "d" gives 1, "2" gives 2, "5" gives -1 (column refused), and any letter other than
    // E, D or C gives 0.
    if (a.trimmed().isEmpty()) return 0;
    const QChar c = a.back().toUpper();
    if (c == u'E') return 0;
    if (c == u'D') return 1;
    if (c == u'C') return 2;
    if (c.isDigit()) return c.digitValue() <= 2 ? c.digitValue() : -1;
    return 0;
}

// A duplicate key names the column's caption; every other refusal shows one generic message.
// Companion columns pass an empty caption.
void falhaColuna(ModeloLista::Recusa r, const QString& caption) {
    if (r == ModeloLista::ChaveDuplicada)
        CaixaMensagem::mostrar(QStringLiteral("Duplicação de Campos\nCampo: ") + caption, QStringLiteral("critico"));
    else
        CaixaMensagem::mostrar(QStringLiteral("Valor de propriedade inválido"), QStringLiteral("critico"));
}

// The first column whose tag equals the field (case ignored), 0 when none.
int colunaPorCampo(const ModeloLista& m, const QString& campo) {
    // Returns the 1-based column number; callers subtract 1 to address the cell.
    const QString f = campo.toUpper();
    for (int c = 1; c <= m.numColunas(); ++c)
        if (m.coluna(c).tag.toUpper() == f) return c;
    return 0;
}

// Sort key for a VALOR_ companion, used by lvw_PutValue and Carrega_Lista_CamposESPCIAL;
// CarregaLVW_GERAL builds its keys with 4 in place of 6.
QString chaveValor6(const QString& valor) {
    return ChavesLista::valor(Texto_Para_Moeda(valor, QStringLiteral(","), QStringLiteral(".")), 6, 20);
}

void campoNaoEncontrado(const QString& campo) {
    CaixaMensagem::mostrar(QStringLiteral("Campo não encontrado na Grelha -> ") + campo, QStringLiteral("exclamacao"));
}

// Function-local static, so one menu function lives for the program and instalarMenuInverte can
// replace it. It returns 1, 2 or 3 for the three actions and 0 when the menu is dismissed.
MenuInverte& menuInverte() {
    static MenuInverte m = [](ListView& lista, bool comRato) {
        QMenu menu(&lista);
        QAction* a1 = menu.addAction(QStringLiteral("Inverte Selecção"));
        a1->setObjectName(QStringLiteral("Inverte_Select"));
        QAction* a2 = menu.addAction(QStringLiteral("Ligar Todos"));
        a2->setObjectName(QStringLiteral("Inverte_Select_Liga"));
        QAction* a3 = menu.addAction(QStringLiteral("Desligar Todos"));
        a3->setObjectName(QStringLiteral("Inverte_Select_Desliga"));
        // Opened by mouse, the menu appears at the cursor; otherwise it appears at a fixed point
        // inside the list.
        const QPoint p = comRato ? QCursor::pos() : lista.mapToGlobal(QPoint(EDiv::pixels(800), EDiv::pixels(1400)) / 2);
        QAction* escolha = menu.exec(p);
        return escolha == a1 ? 1 : escolha == a2 ? 2 : escolha == a3 ? 3 : 0;
    };
    return m;
}
} // namespace

// One direction shared by every list: OrdenaLista flips it on each call, so successive sorts
// alternate even across different columns.
int16_t& intSentidoOrdem() {
    static int16_t v = 0;
    return v;
}

// Hands back the previous menu so the caller can put it back later.
MenuInverte instalarMenuInverte(MenuInverte menu) {
    MenuInverte anterior = menuInverte();
    menuInverte() = std::move(menu);
    return anterior;
}

// ---------------------------------------------------------------- columns

void Cria_lvwLISTA(ListView& lvw, const QString& listaColunas) {
    // Held for the whole build, so the cursor changes once rather than once per column.
    Ampulheta ampulheta;
    ModeloLista& m = lvw.modelo();
    m.limparLinhas();
    m.limparColunas();
    lvw.setLabelEditManual(true);
    lvw.setHideSelection(false);
    lvw.setFullRowSelect(true);

    struct Companheira {
        QString texto, campo;
    };
    std::vector<Companheira> companheiras;
    // Each column is "caption,width,alignment,type,field" ended by '/'. Appending a missing final
    // '/' closes the last column. Example: "Código,1200,D,,Codigo/Data,1000,E,DATA,DataMov" gives
    // two visible columns plus one companion for the second. A caption cannot contain ',' or '/',
    // and items after the fifth are ignored.
    const QString lista = listaColunas.endsWith(u'/') ? listaColunas : listaColunas + u'/';
    QString caption, largura, alinhamento, tipo, campo;
    int item = 0;
    for (QChar ch : lista) {
        if (ch == u',') {
            ++item;
            continue;
        }
        if (ch != u'/') {
            switch (item) {
            case 0: caption += ch; break;
            case 1: largura += ch; break;
            // Assignment rather than append: only the last character of the alignment item
            // survives.
            case 2: alinhamento = ch; break;
            case 3: tipo += ch; break;
            case 4: campo += ch; break;
            default: break;
            }
            continue;
        }
        // Untyped columns get an empty key. A typed column's key is "type_caption" with the type's
        // own case, which is why later matches ignore case.
        QString key;
        if (!tipo.trimmed().isEmpty()) {
            const QString t = tipo.toUpper();
            // Companions are queued and added only after every visible column, so each one sits to
            // the right of its main column; Carrega_Lista_CamposESPCIAL relies on that order.
            if (t == QLatin1String("DATA")) companheiras.push_back({QStringLiteral("DATA_") + caption, campo.trimmed()});
            if (t == QLatin1String("VALOR")) companheiras.push_back({QStringLiteral("VALOR_") + caption, campo.trimmed()});
            key = tipo + u'_' + caption;
        }
        const int a = lerAlinhamento(alinhamento);
        // A refused alignment digit skips the model entirely. On any refusal the build stops,
        // leaving the columns already added and no companions.
        const auto r = a < 0 ? ModeloLista::ValorInvalido : m.adicionarColuna(key, caption, lerLargura(largura), a);
        if (r != ModeloLista::Aceite) {
            falhaColuna(r, caption);
            return;
        }
        // The new column is the last one, so numColunas() addresses it.
        m.setTagColuna(m.numColunas(), campo.trimmed());
        // Clears every item before the next column's characters arrive.
        caption.clear(), largura.clear(), alinhamento.clear(), tipo.clear(), campo.clear();
        item = 0;
    }
    for (const Companheira& c : companheiras) {
        // Width 0 hides the companion. Its text "DATA_"/"VALOR_" + caption equals the main
        // column's key when compared without case, and its key ends in "_Especial_Order" so
        // CarregaLVW_GERAL skips it.
        const auto r = m.adicionarColuna(c.texto + QStringLiteral("_Especial_Order"), c.texto, 0, 0);
        if (r != ModeloLista::Aceite) {
            falhaColuna(r, QString());
            return;
        }
        m.setTagColuna(m.numColunas(), c.campo);
    }
    lvw.setGridLines(blnGridLine);
}

// Returns the new 1-based row. processEvents lets the view repaint and scroll before the caller
// fills the row.
int32_t lvw_AddLinha(ListView& lvw) {
    ModeloLista& m = lvw.modelo();
    const int linha = m.adicionarLinha();
    m.setSelecionada(linha, true);
    lvw.ensureVisible(linha);
    QCoreApplication::processEvents();
    return linha;
}

// Row 0 means the current row. An empty list returns empty silently; an unknown field shows a
// message and returns empty.
QString lvw_GetValue(ListView& lvw, int32_t lngLinha, const QString& strCampo) {
    const ModeloLista& m = lvw.modelo();
    if (m.numLinhas() == 0) return {};
    const int c = colunaPorCampo(m, strCampo);
    if (c == 0) {
        campoNaoEncontrado(strCampo);
        return {};
    }
    return m.texto(lngLinha == 0 ? m.atual() : lngLinha, c - 1);
}

void lvw_PutValue(ListView& lvw, int32_t lngLinha, const QString& strCampo, const QString& strValor) {
    ModeloLista& m = lvw.modelo();
    if (m.numLinhas() == 0) return;
    const int c = colunaPorCampo(m, strCampo);
    if (c == 0) {
        campoNaoEncontrado(strCampo);
        return;
    }
    // The upper-cased caption finds this column's companions, whose text is "DATA_" or "VALOR_" +
    // caption.
    const QString caption = m.coluna(c).texto.toUpper();
    // Rows at or below 0 mean the current row; a row outside the list is ignored without a
    // message.
    const int linha = lngLinha <= 0 ? m.atual() : lngLinha;
    if (linha <= 0 || linha > m.numLinhas()) return;
    m.setTexto(linha, c - 1, strValor);
    // A date companion is rewritten only when the new value parses as a date, so a non-date keeps
    // the old key; a value companion is always rewritten.
    const bool eData = ConversaoTexto::lerData(strValor).has_value();
    for (int k = 1; k <= m.numColunas(); ++k) {
        const QString t = m.coluna(k).texto.toUpper();
        if (t == QStringLiteral("DATA_") + caption && eData) m.setTexto(linha, k - 1, EDiv::PData(strValor));
        if (t == QStringLiteral("VALOR_") + caption) m.setTexto(linha, k - 1, chaveValor6(strValor));
    }
}

// Always returns an empty string. An index at or below 0 reselects the current row; an
// out-of-range index selects nothing.
QString lvw_SelectLinha(ListView& lvw, int32_t lngIndex) {
    ModeloLista& m = lvw.modelo();
    if (m.numLinhas() == 0) return {};
    const int linha = lngIndex > 0 ? lngIndex : m.atual();
    if (linha >= 1 && linha <= m.numLinhas()) {
        m.setSelecionada(linha, true);
        lvw.ensureVisible(linha);
    }
    QCoreApplication::processEvents();
    return {};
}

// Rebuilds companion keys from the visible cells for one row, or for every row when lngRegisto_LVW
// is 0 (only then with a progress bar).
void Carrega_Lista_CamposESPCIAL(ListView& lvw, int32_t lngRegisto_LVW) {
    ModeloLista& m = lvw.modelo();
    QStringList keys;
    bool tipadas = false;
    for (int c = 1; c <= m.numColunas(); ++c) {
        const QString k = m.coluna(c).key;
        // Does nothing unless some column key starts with VALOR or DATA.
        if (k.left(5).toUpper() == QLatin1String("VALOR") || k.left(4).toUpper() == QLatin1String("DATA")) tipadas = true;
        if (!k.isEmpty()) keys << k;
    }
    if (!tipadas) return;
    // Sorting stays off while the cells change, so rows cannot move under the loop.
    m.setSorted(false);
    const bool todas = lngRegisto_LVW == 0;
    if (todas) prgMenu(true, m.numLinhas());
    {
        Ampulheta ampulheta;
        const int de = todas ? 1 : lngRegisto_LVW, ate = todas ? m.numLinhas() : lngRegisto_LVW;
        // Clamped to the list, so a row number beyond the count does nothing.
        for (int linha = std::max(1, de); linha <= std::min(ate, m.numLinhas()); ++linha) {
            if (todas) prgMenu_Value();
            for (const QString& k : keys) {
                const int c = m.colunaPorKey(k);
                if (c == 0) continue;
                const QString v = m.texto(linha, c - 1);
                const QString K = k.toUpper();
                // Companions always come after their main column, so the search starts at c.
                // Example: key "DATA_Data" matches the companion whose upper text is "DATA_DATA".
                for (int j = c; j <= m.numColunas(); ++j) {
                    if (m.coluna(j).texto.toUpper() != K) continue;
                    if (K.startsWith(QLatin1String("DATA_")) && ConversaoTexto::lerData(v)) m.setTexto(linha, j - 1, EDiv::PData(v));
                    if (K.startsWith(QLatin1String("VALOR_"))) m.setTexto(linha, j - 1, chaveValor6(v));
                }
            }
        }
    }
    // Sorting comes back on and the list re-sorts by its sort cell.
    m.setSorted(true);
    if (todas) prgMenu(false, 0);
}

// The direction flips before the index is checked, so an invalid index still flips it and strips
// the marks. Example: from 0 it becomes 1, marked "(Des.)" with sort order 1.
void OrdenaLista(ListView& lvw, int16_t indice) {
    ModeloLista& m = lvw.modelo();
    int16_t& sentido = intSentidoOrdem();
    sentido = int16_t(1 - sentido);
    const QString marca = sentido == 1 ? QStringLiteral("(Des.)") : QStringLiteral("(Asc.)");
    Ampulheta ampulheta;
    for (int c = 1; c <= m.numColunas(); ++c) {
        const QString t = m.coluna(c).texto;
        if (t.endsWith(QLatin1String("(Des.)")) || t.endsWith(QLatin1String("(Asc.)")))
            m.setTextoColuna(c, ConversaoTexto::apara(t.left(t.size() - 6)));
    }
    // An invalid index returns here, after the marks are cleared.
    if (indice < 1 || indice > m.numColunas()) return;
    int coluna = indice;
    const QString key = m.coluna(indice).key.toUpper();
    const QString texto = m.coluna(indice).texto.toUpper();
    // Finds the companion whose text is prefix + this column's caption, case ignored. Example:
    // caption "Data" looks for "DATA_DATA".
    auto procurar = [&](const QString& prefixo) {
        for (int c = 1; c <= m.numColunas(); ++c)
            if (m.coluna(c).texto.toUpper() == prefixo + texto) return c;
        return 0;
    };
    if (key.left(5) == QLatin1String("DATA_"))
        if (int c = procurar(QStringLiteral("DATA_"))) coluna = c;
    if (key.left(6) == QLatin1String("VALOR_"))
        if (int c = procurar(QStringLiteral("VALOR_"))) coluna = c;
    // A typed column sorts by its companion, but the mark goes on the header that was asked for.
    m.setOrdenacao(coluna - 1, sentido == 1 ? 1 : 0);
    m.setTextoColuna(indice, m.coluna(indice).texto + u' ' + marca);
    QCoreApplication::processEvents();
    lvw.setFocus();
}

// ---------------------------------------------------------------- filling from SQL

void CarregaLVW_GERAL(ListView& lvw, const QString& strSQLGeral, const QString& strAcciones, bool blnCheckBox,
                      db::Ligacao& Connetti, const QVariantList& params) {
    // Blank SQL or a closed company connection does nothing. A closed Connetti is overwritten with
    // ConnEmpresa through the caller's reference.
    if (strSQLGeral.trimmed().isEmpty() || !ConnEmpresa.aberta()) return;
    if (!Connetti.aberta()) Connetti = ConnEmpresa;
    Ampulheta ampulheta;
    ModeloLista& m = lvw.modelo();
    // Mode (case ignored): empty clears the rows and appends; "A" writes every record into the
    // current row; "N" appends and makes each new row current; any other text appends without
    // clearing.
    if (strAcciones.isEmpty()) m.limparLinhas();
    const QString modo = strAcciones.toUpper();
    auto erro = [](int numero, QString texto) {
        QString caption = QStringLiteral("Class"), opcao = QStringLiteral("Carrega LVW");
        PesquisaTabelas::Erros(numero, texto, caption, opcao);
    };
    db::Recordset rs = Connetti.abrirRs(strSQLGeral, params);
    if (!rs.aberto()) {
        erro(Connetti.lastError().nativo, Connetti.lastError().mensagem);
        return;
    }
    // Each column's field and its companion, found once.
    const int nc = m.numColunas();
    // Index 0 is unused so vectors match the 1-based columns. A field stays -1 when the tag is
    // blank; a companion stays 0 when the key is empty or matches no caption.
    std::vector<int> campos(size_t(nc) + 1, -1), companheira(size_t(nc) + 1, 0);
    for (int c = 1; c <= nc; ++c) {
        const QString tag = m.coluna(c).tag.trimmed();
        if (!tag.isEmpty()) campos[size_t(c)] = rs.indice(tag);
        const QString key = m.coluna(c).key;
        for (int j = 1; j <= nc && !key.isEmpty(); ++j)
            if (m.coluna(j).texto.toUpper() == key.toUpper()) {
                companheira[size_t(c)] = j;
                break;
            }
    }
    for (; !rs.eof(); rs.moveNext()) {
        int linha;
        if (modo == QLatin1String("A")) {
            linha = m.atual();
            if (linha <= 0) {
                erro(91, QStringLiteral("A lista não tem uma linha seleccionada."));
                return;
            }
        } else {
            // Only new rows take column 1 from the record; in mode "A" the first cell keeps its
            // text, because the loop below starts at column 2.
            linha = m.adicionarLinha(nc >= 1 && campos[1] >= 0 ? rs.texto(campos[1]) : QString());
        }
        for (int c = 2; c <= nc; ++c) {
            const ColunaLista& col = m.coluna(c);
            const int f = campos[size_t(c)];
            // Columns without a field tag are blanked on each record.
            if (col.tag.trimmed().isEmpty()) {
                m.setTexto(linha, c - 1, QString());
                continue;
            }
            const QString key = col.key.trimmed();
            // Companions get no text of their own; their main column writes them.
            if (key.endsWith(QLatin1String("Especial_Order"))) continue;
            // A field missing from the record counts as null, giving an empty cell.
            const bool nulo = f < 0 || rs.nulo(f);
            // Only untyped, VALOR and DATA keys are written, so a column of any other type keeps
            // its earlier text.
            if (key.isEmpty()) {
                m.setTexto(linha, c - 1, nulo ? QString() : rs.texto(f));
            } else if (key.left(5).toUpper() == QLatin1String("VALOR")) {
                // Formatted with lngCasaDec decimals; the companion gets the numeric key even for
                // null, built from an empty Moeda.
                const Moeda v = nulo ? Moeda() : Texto_Para_Moeda(rs.texto(f), QString(), QStringLiteral("."));
                int32_t dec = lngCasaDec;
                int16_t alinha = 0, comp = 0;
                QString mil, sep;
                m.setTexto(linha, c - 1, nulo ? QString() : EDiv::FDNum(v, dec, alinha, comp, mil, sep).trimmed());
                if (int j = companheira[size_t(c)]; j > 0) m.setTexto(linha, j - 1, ChavesLista::valor(v, 4, 20));
            } else if (key.left(4).toUpper() == QLatin1String("DATA")) {
                // GData formats the visible date, while the companion key is built from the raw
                // field value.
                m.setTexto(linha, c - 1, nulo ? QString() : EDiv::GData(rs.texto(f)));
                if (int j = companheira[size_t(c)]; j > 0) m.setTexto(linha, j - 1, nulo ? QString() : ChavesLista::data(rs.valor(f)));
            }
        }
        // Moving the current row to each new record keeps the latest one in view as rows arrive.
        if (modo == QLatin1String("N")) {
            m.setAtual(linha);
            lvw.ensureVisible(linha);
        }
        if (blnCheckBox) m.setMarcada(linha, true);
    }
    // An error the recordset hit while reading is reported after the rows already loaded.
    if (!rs.erro().ok()) erro(rs.erro().nativo, rs.erro().mensagem);
}

// Builds a column spec for Cria_lvwLISTA from the fields of a query on ConnEmpresa; an empty
// string when the SQL is blank or fails.
QString Cria_ListaParaLVW(const QString& strSQLCompleto) {
    if (strSQLCompleto.trimmed().isEmpty()) return {};
    db::Recordset rs = ConnEmpresa.abrirRs(strSQLCompleto);
    if (!rs.aberto()) return {};
    QString r;
    for (int i = 0; i < rs.numCampos(); ++i) {
        const db::InfoCampo& f = rs.campo(i);
        // Width is field size × 110, with values below 1000 raised to 1000 and values above 20000
        // set to 3000. Example: size 10 gives 1100; size 200 gives 22000, written as 3000.
        const int n = f.tamanho * 110;
        QString largura = n < 1000 ? QStringLiteral("1000") : n > 20000 ? QStringLiteral("3000") : QString::number(n);
        if (f.nome.toUpper() == QLatin1String("NUMREGISTO")) largura = QStringLiteral("0");
        // Money fields get alignment "D" and type VALOR, so they gain a companion sort column.
        const bool moeda = f.tipo == db::TipoCampo::Moeda;
        r += Campos_Equivalencias_str(f.nome) + u',' + largura + u',' + (moeda ? QStringLiteral("D") : QString()) + u',' +
             (moeda ? QStringLiteral("VALOR") : QString()) + u',' + f.nome + u'/';
    }
    return r;
}

// The path gains a trailing '/' when it has no separator, written back to the caller. An
// lngUltimaLinha of 0 becomes the sheet's last row, also written back.
void ImportExcel(QString& strCaminhoFicheiro, const QString& strNomeFicheiro, ListView& lvw, int16_t intPrimeiraLinha,
                 int32_t& lngUltimaLinha, int16_t intUltimaColuna) {
    if (strNomeFicheiro.isEmpty() || strCaminhoFicheiro.isEmpty()) return;
    if (!strCaminhoFicheiro.endsWith(u'/') && !strCaminhoFicheiro.endsWith(u'\\')) strCaminhoFicheiro += u'/';
    auto erro = [](const QString& texto) {
        QString t = texto, caption = QStringLiteral("Abrir Ficheiro de Excel"), opcao = QStringLiteral("ImportaExcel");
        PesquisaTabelas::Erros(0, t, caption, opcao);
    };
    FolhaCalculo folha;
    QString falha;
    if (!folha.abrir(strCaminhoFicheiro + strNomeFicheiro, falha)) {
        erro(falha);
        return;
    }
    ModeloLista& m = lvw.modelo();
    m.limparLinhas();
    m.limparColunas();
    // Column 0 is a hidden "Linha" column, so sheet column c lands in model cell c, under "Coluna
    // c".
    m.adicionarColuna({}, QStringLiteral("Linha"), 0);
    for (int c = 1; c <= intUltimaColuna; ++c) m.adicionarColuna({}, QStringLiteral("Coluna %1").arg(c), 2000);
    if (lngUltimaLinha == 0) lngUltimaLinha = folha.ultimaLinha();
    // Checked after the columns are rebuilt, so this error leaves an emptied list.
    if (intPrimeiraLinha < 1) {
        erro(QStringLiteral("A primeira linha da folha é a linha 1."));
        return;
    }
    prgMenu(true, lngUltimaLinha);
    {
        Ampulheta ampulheta;
        for (int r = intPrimeiraLinha; r <= lngUltimaLinha; ++r) {
            prgMenu_Value();
            int linha = 0;
            for (int c = 1; c <= intUltimaColuna; ++c) {
                const QString t = folha.celula(r, c);
                // Blank cells are skipped, and a row is created only at its first non-blank cell,
                // so wholly blank sheet rows add nothing.
                if (t.trimmed().isEmpty()) continue;
                if (linha == 0) {
                    int16_t cinco = 5;
                    QString zero;
                    // The first cell holds the running row number, passed through EDiv::Zerar with
                    // length 5.
                    linha = m.adicionarLinha(EDiv::Zerar(QString::number(m.numLinhas() + 1), cinco, zero, true));
                }
                m.setTexto(linha, c, t);
            }
            if (linha > 0) {
                m.setSelecionada(m.numLinhas(), true);
                lvw.ensureVisible(m.numLinhas());
                QCoreApplication::processEvents();
            }
        }
    }
    if (m.numLinhas() > 0) {
        m.setAtual(1);
        lvw.ensureVisible(1);
    }
    prgMenu(false, 0);
}

// ---------------------------------------------------------------- checked rows as a filter

QString lvw_Gerar_SQL_str(ListView& lvw, const QString& Campo, const QString& strAspaAdicional, bool blnParaCabListagem,
                          int16_t intColunaChave) {
    // Two outputs from the checked rows. For SQL: " And (Campo=v1 or Campo=v2) ", each first-cell
    // value wrapped in strAspaAdicional then literalSQL. For a listing header: the intColunaChave
    // cells joined by '/', e.g. "A/B". No checked rows gives an empty string.
    const ModeloLista& m = lvw.modelo();
    QString r;
    for (int i = 1; i <= m.numLinhas(); ++i) {
        if (!m.marcada(i)) continue;
        if (!blnParaCabListagem) {
            const QString termo = Campo + u'=' + literalSQL(strAspaAdicional + m.texto(i, 0) + strAspaAdicional);
            r += r.trimmed().isEmpty() ? QStringLiteral(" And (") + termo : QStringLiteral(" or ") + termo;
        } else {
            const QString v = m.texto(i, intColunaChave);
            if (r.trimmed().isEmpty())
                r = v;
            else
                r += u'/' + v;
        }
    }
    if (!blnParaCabListagem && !r.trimmed().isEmpty()) r += QStringLiteral(") ");
    return r;
}

// ---------------------------------------------------------------- row utilities

void lvw_Lista_Cor_Registo(ListView& lvw, int64_t Cores, const QString& strRegSelect, bool blnBold) {
    ModeloLista& m = lvw.modelo();
    // The row number is read from text and rounded, e.g. " 3 " gives row 3; an out-of-range row is
    // ignored.
    const int r = int(std::nearbyint(strRegSelect.trimmed().toDouble()));
    if (r < 1 || r > m.numLinhas()) return;
    m.setSelecionada(r, true);
    QCoreApplication::processEvents();
    // Colours at least one cell even in a list without columns.
    for (int c = 0; c < std::max(1, m.numColunas()); ++c) {
        m.setCor(r, c, Cores);
        m.setNegrito(r, c, blnBold);
    }
}

int32_t Conta_LVW_Registos_Checked(ListView& lvw) {
    int32_t n = 0;
    for (int i = 1; i <= lvw.modelo().numLinhas(); ++i) n += lvw.modelo().marcada(i) ? 1 : 0;
    return n;
}

// Returns true only when one of the three actions was chosen; a dismissed menu leaves every mark
// unchanged.
bool lvw_LISTA_Inverte_Check(ListView& lvw, bool blnCom_Rato) {
    const int escolha = menuInverte()(lvw, blnCom_Rato);
    ModeloLista& m = lvw.modelo();
    for (int i = 1; i <= m.numLinhas(); ++i) {
        if (escolha == 1) m.setMarcada(i, !m.marcada(i));
        if (escolha == 2) m.setMarcada(i, true);
        if (escolha == 3) m.setMarcada(i, false);
    }
    return escolha >= 1 && escolha <= 3;
}

void lvw_Lista_SaveSettings(ListView& lvw, const QString& strNomeForm) {
    const ModeloLista& m = lvw.modelo();
    // Widths go under the application name, the form name and "<list name>_<column number>", and
    // are written once by gravar.
    Definicoes::Lote lote(lvw.window()->windowTitle());
    for (int k = 1; k <= m.numColunas(); ++k)
        lote.guardar(QCoreApplication::applicationName(), strNomeForm,
                     lvw.objectName() + u'_' + QString::number(k), QString::number(m.coluna(k).largura));
    lote.gravar();
}

// A stored width replaces the column's current one; a column with no stored entry keeps its width.
void lvw_Lista_GetSettings(ListView& lvw, const QString& strNomeForm) {
    ModeloLista& m = lvw.modelo();
    for (int k = 1; k <= m.numColunas(); ++k) {
        const QString t = Definicoes::GetSetting(QCoreApplication::applicationName(), strNomeForm,
                                                 lvw.objectName() + u'_' + QString::number(k), QString());
        if (!t.isEmpty()) m.setLarguraColuna(k, ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(t)));
    }
}

void lvw_Copiar_para_Outro(ListView* origem, ListView& destino, bool blnPassaRegistos_da_Origem) {
    if (!origem) return;
    const ModeloLista& o = origem->modelo();
    ModeloLista& d = destino.modelo();
    // Columns are appended after any the destination already has, without keys or tags, so
    // companion roles and tag lookups do not carry over.
    for (int c = 1; c <= o.numColunas(); ++c) d.adicionarColuna({}, o.coluna(c).texto, o.coluna(c).largura, o.coluna(c).alinhamento);
    if (!blnPassaRegistos_da_Origem) return;
    for (int i = 1; i <= o.numLinhas(); ++i) {
        const int linha = d.adicionarLinha(o.texto(i, 0));
        // Check marks pass only when the destination shows check boxes.
        if (d.checkboxes()) d.setMarcada(linha, o.marcada(i));
        for (int s = 1; s < o.numColunas(); ++s) d.setTexto(linha, s, o.texto(i, s));
    }
}

// With both flags set, the up move runs first and the down move starts from the row it made
// current.
void lvw_PassaRegisto_Cima_Baixo(ListView* lvw, bool blnParaCima, bool blnParaBaixo) {
    if (!lvw) return;
    ModeloLista& m = lvw->modelo();
    auto trocar = [&](int a, int b) {
        // The contents move with their tag, check mark, colours and bold; the
        // first cell (a running number) stays in its place.
        for (int s = 1; s < std::max(m.numColunas(), std::max(m.numSubItems(a), m.numSubItems(b)) + 1); ++s) {
            const QString t = m.texto(a, s);
            m.setTexto(a, s, m.texto(b, s));
            m.setTexto(b, s, t);
        }
        for (int c = 0; c < std::max(1, m.numColunas()); ++c) {
            const int64_t cor = m.cor(a, c);
            m.setCor(a, c, m.cor(b, c));
            m.setCor(b, c, cor);
            const bool n = m.negrito(a, c);
            m.setNegrito(a, c, m.negrito(b, c));
            m.setNegrito(b, c, n);
        }
        const QString tag = m.tag(a);
        m.setTag(a, m.tag(b));
        m.setTag(b, tag);
        const bool marca = m.marcada(a);
        m.setMarcada(a, m.marcada(b));
        m.setMarcada(b, marca);
        // The current row follows the moved contents.
        m.setAtual(b);
        lvw->ensureVisible(b);
    };
    if (blnParaCima) {
        const int s = m.atual();
        if (s <= 1) return;
        trocar(s, s - 1);
    }
    if (blnParaBaixo) {
        const int s = m.atual();
        if (s <= 0 || s >= m.numLinhas()) return;
        trocar(s, s + 1);
    }
}

// Merges adjacent rows that match in every column except col, summing col with lngCasaDecQuant
// decimals. Example: rows (A, 2) and (A, 3) with col 1 become one row (A, 5). col below 1 is
// refused, so the first column is never summed.
void lvw_AcumularColuna(ListView& lvw, int16_t col) {
    ModeloLista& m = lvw.modelo();
    if (col < 1) return;
    Ampulheta ampulheta;
    const int chaveAntes = m.sortKey();
    const int n = m.numColunas();
    // Sorting by each column in turn brings matching rows together under different orderings
    // before each merge pass.
    for (int c = 0; c < n; ++c) {
        m.setOrdenacao(c, m.sortOrder());
        QCoreApplication::processEvents();
        bool juntou = true;
        while (juntou && m.numLinhas() > 1) {
            juntou = false;
            for (int i = 1; i < m.numLinhas(); ++i) {
                bool iguais = true;
                for (int k = 0; k < n && iguais; ++k)
                    if (k != col && m.texto(i, k) != m.texto(i + 1, k)) iguais = false;
                if (!iguais) continue;
                const Moeda soma = Texto_Para_Moeda(m.texto(i, col), QStringLiteral(","), QStringLiteral(".")) +
                                   Texto_Para_Moeda(m.texto(i + 1, col), QStringLiteral(","), QStringLiteral("."));
                int32_t dec = lngCasaDecQuant;
                int16_t alinha = 0, comp = 0;
                QString mil = QStringLiteral(","), sep = QStringLiteral(".");
                m.setTexto(i, col, EDiv::FDNum(soma, dec, alinha, comp, mil, sep).trimmed());
                m.removerLinha(i + 1);
                juntou = true;
                // The scan restarts after each merge because removing a row shifts the indices
                // after it.
                break;
            }
        }
    }
    // The sort key from before the merge comes back at the end.
    m.setOrdenacao(chaveAntes, m.sortOrder());
    QCoreApplication::processEvents();
}

// Moves the current row 8 rows up ("-") or down ("+"), clamped to the list; the second parameter
// is unused, and nothing moves without a current row or a valid sign.
void lvw_SaltaPagina(ListView& lvw, int16_t, const QString& strSinal) {
    QCoreApplication::processEvents();
    lvw.setFocus();
    ModeloLista& m = lvw.modelo();
    const int s = m.atual();
    if (s <= 0 || (strSinal != QLatin1String("-") && strSinal != QLatin1String("+"))) return;
    const int alvo = strSinal == QLatin1String("-") ? std::max(1, s - 8) : std::min(m.numLinhas(), s + 8);
    m.setAtual(alvo);
    lvw.ensureVisible(alvo);
}

// One more than the largest number read by ConversaoTexto::numeroInicial from the column's cells;
// an empty list gives 1. Example: cells "3", "7", "12" give 13.
int32_t Proxima_Ordem_EDI_int(ListView& lvw, int16_t intColuna) {
    const ModeloLista& m = lvw.modelo();
    double maximo = 0;
    for (int i = 1; i <= m.numLinhas(); ++i)
        maximo = std::max(maximo, ConversaoTexto::paraDouble(ConversaoTexto::numeroInicial(m.texto(i, intColuna))));
    return int32_t(std::nearbyint(maximo)) + 1;
}

} // namespace Kilmo
