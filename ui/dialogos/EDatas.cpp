/*
 * Reads, completes and shows dates for the date input control. The DatasEntrada functions do the
 * text work without a widget: lerData parses a day-month-year text, and Completa_Data turns a
 * short typed text into a held "dd-MM-yyyy" and a shown "dd-mmm-yyyy". EDatas keeps the held text
 * in m_conteudo and watches Text1 through its event filter. Focus in puts the held text in the
 * box, while Enter, Esc and focus out run the completion. A refusal clears both texts and shows
 * the message, and m_aRecusar stops the focus loss caused by that message from refusing a second
 * time.
 */
#include "ui/dialogos/EDatas.h"

#include "core/CaixaMensagem.h"
#include "core/ConversaoTexto.h"
#include "core/EDivFormato.h"
#include "ui/EDivFormularios.h"
#include "ui/dialogos/Comum.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

using Dialogos::janelaTrocada;

namespace DatasEntrada {
namespace {
// Indexed by month minus one; both the shown form and the reading of month names use it.
const char* const kAbreviaturas[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                       "jul", "ago", "set", "out", "nov", "dez"};

// Case is ignored, and a name matches either the abbreviation or the full name from
// EDiv::MesesStr; 0 means no month.
int mesPorNome(const QString& nome) {
    const QString n = nome.toLower();
    for (int m = 1; m <= 12; ++m) {
        if (n == QLatin1String(kAbreviaturas[m - 1])) return m;
        if (n == EDiv::MesesStr(int16_t(m)).toLower()) return m;
    }
    return 0;
}

// The two-character part: padded on the left with "0", then cut to two.
QString doisDigitos(const QString& pedaco) {
    int16_t n = 2;
    QString c;
    return EDiv::Zerar(pedaco, n, c, true).left(2);
}

// The year part: trimmed, then cut or padded on the right with blanks to four.
QString quatroCaracteres(const QString& pedaco) {
    return ConversaoTexto::apara(pedaco).left(4).leftJustified(4, u' ');
}
} // namespace

std::optional<QDate> lerData(const QString& texto) {
    // Numeric forms are left to ConversaoTexto::lerData; the month is read as a name only when
    // that fails.
    if (auto d = ConversaoTexto::lerData(texto)) return d;
    static const QRegularExpression forma(
        QStringLiteral("^(\\d{1,2})[-/. ](\\p{L}{3,})[-/. ](\\d{2}|\\d{4})$"));
    const auto m = forma.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int mes = mesPorNome(m.captured(2));
    if (mes == 0) return std::nullopt;
    int ano = m.captured(3).toInt();
    // Two-digit years pivot at 30, so "14" becomes 2014 and "45" becomes 1945.
    if (m.captured(3).size() == 2) ano += ano < 30 ? 2000 : 1900;
    const QDate d(ano, mes, m.captured(1).toInt());
    // QDate rejects impossible days such as 31 April, so these give no date.
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString textoMostrado(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kAbreviaturas[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

Completacao Completa_Data(const QString& T, const QDate& hoje) {
    Completacao r;
    const int L = int(ConversaoTexto::apara(T).size());
    if (L == 0) return r;
    const int p = int(T.indexOf(u'-')) + 1; // 1-based, 0 when none
    const bool traco = p > 0;
    const QString mesAtual = QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0'));
    const QString anoAtual = QStringLiteral("%1").arg(hoje.year(), 4, 10, QLatin1Char('0'));
    // This is set after the blank check, so every early return below answers Recusada.
    r.resultado = Completacao::Recusada;

    QString dia, mes, ano = anoAtual;
    bool testarJa = false, seisDigitos = false;
    switch (L) {
    // One or two characters are the day in the current month and year; on 10 March 2014, "5" gives
    // "05-03-2014".
    case 1:
    case 2:
        if (traco) return r;
        dia = T, mes = mesAtual, testarJa = true;
        break;
    // "153" splits as day "15" and month "3", in the current year.
    case 3:
        if (traco) return r;
        dia = T.mid(0, 2), mes = T.mid(2, 1), testarJa = true;
        break;
    case 4:
    case 5:
    case 6:
        // The month is cut from after the dash up to the fourth character (L 4) or the fifth (L 5
        // or 6). So "15-3" gives day "15" and month "3", and "5-03" gives day "5" and month "03".
        if (traco) {
            dia = T.mid(0, p - 1);
            mes = T.mid(p, (L == 4 ? 4 : 5) - p);
            testarJa = true;
        } else {
            dia = T.mid(0, 2), mes = T.mid(2, 2);
            if (L == 6) ano = quatroCaracteres(T.mid(4, 2)), seisDigitos = true;
        }
        break;
    case 7:
        return r;
    case 8:
        // "15032014" splits into day, month and four-digit year, giving "15-03-2014".
        if (!traco) {
            dia = T.mid(0, 2), mes = T.mid(2, 2), ano = quatroCaracteres(T.mid(4, 4));
            break;
        }
        [[fallthrough]];
    default: {
        // A full date: typed with its separators, or with the month's name.
        const auto d = lerData(T);
        if (!d || L == 9) return r;
        r.resultado = Completacao::Composta;
        r.guardado = d->toString(QStringLiteral("dd-MM-yyyy"));
        r.mostrado = textoMostrado(*d);
        return r;
    }
    }

    // The day and month are padded and cut to two characters, so "5" becomes "05".
    const QString H = doisDigitos(dia) + u'-' + doisDigitos(mes) + u'-' + ano;
    const auto d = lerData(H);
    if (testarJa && !d) return r;
    r.resultado = Completacao::Composta;
    r.guardado = H;
    r.mostrado = d ? textoMostrado(*d) : H;
    // For six digits the held text is rewritten from the parsed date, so the blank-padded year
    // does not remain in it.
    if (seisDigitos && d) r.guardado = d->toString(QStringLiteral("dd-MM-yyyy"));
    return r;
}
} // namespace DatasEntrada

EDatas::EDatas(QWidget* parent) : QWidget(parent) {
    setObjectName("EDatas");
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    UpDown1 = new Dialogos::UpDown(this);
    l->addWidget(Text1, 1);
    l->addWidget(UpDown1);
    // The box takes the focus for the whole control, and its events pass through eventFilter.
    setFocusProxy(Text1);
    setMinimumHeight(EDiv::pixels(Dialogos::kAlturaMinimaTwips));
    Text1->installEventFilter(this);
    connect(UpDown1, &Dialogos::UpDown::UpClick, this, [this] { passo(1); });
    connect(UpDown1, &Dialogos::UpDown::DownClick, this, [this] { passo(-1); });
}

EDatas::~EDatas() = default;

void EDatas::setDataSys(bool v) {
    m_dataSys = v;
    // Turning DataSys off keeps the held date. Turning it on holds and shows today, and showEvent
    // refreshes it on each show.
    if (!v) return;
    const QDate hoje = ConversaoTexto::hoje();
    m_conteudo = hoje.toString(QStringLiteral("dd-MM-yyyy"));
    Text1->setText(DatasEntrada::textoMostrado(hoje));
}

QFont EDatas::Fonte() const {
    return Text1->font();
}
void EDatas::setFonte(const QFont& f) {
    Text1->setFont(f);
}

QString EDatas::LongData() const {
    const auto d = DatasEntrada::lerData(m_conteudo);
    if (!d) return QString();
    // The day comes from the held text's first two characters, so "05-03-2014" begins "05 de".
    return ConversaoTexto::apara(m_conteudo.left(2)) + QStringLiteral(" de ") +
           EDiv::MesesStr(int16_t(d->month())) + QStringLiteral(" de ") +
           QString::number(d->year()).rightJustified(4, u'0');
}

void EDatas::setConteudo(const QString& texto) {
    QString t = texto;
    // A blank text skips the message, and the completion below then clears the control.
    if (!ConversaoTexto::emBranco(t) && !DatasEntrada::lerData(t)) {
        CaixaMensagem::mostrar(QStringLiteral("Data Inválida !"));
        t.clear();
    }
    Text1->setText(t);
    // A valid text is completed as if typed, which also sets m_conteudo.
    Completa_Data();
}

bool EDatas::Completa_Data() {
    const auto c = DatasEntrada::Completa_Data(Text1->text(), ConversaoTexto::hoje());
    switch (c.resultado) {
    case DatasEntrada::Completacao::Vazio:
        m_conteudo.clear();
        Text1->clear();
        return true;
    case DatasEntrada::Completacao::Recusada:
        recusar();
        return false;
    case DatasEntrada::Completacao::Composta:
        m_conteudo = c.guardado;
        Text1->setText(c.mostrado);
        return true;
    }
    return true;
}

void EDatas::recusar() {
    m_conteudo.clear();
    Text1->clear();
    // The message takes the focus away; its loss is not a second refusal.
    m_aRecusar = true;
    CaixaMensagem::mostrar(QStringLiteral("Data Inválida !"));
    m_aRecusar = false;
    // The focus returns only after the message closes, and only if the box still exists and is
    // visible.
    QPointer<QLineEdit> caixa(Text1);
    QTimer::singleShot(0, caixa, [caixa] {
        if (caixa && caixa->isVisible()) caixa->setFocus();
    });
}

void EDatas::passo(int dias) {
    // Taking the focus first puts the held text in the box. Without a held date nothing moves and
    // no signal is raised.
    Text1->setFocus();
    const auto d = DatasEntrada::lerData(m_conteudo);
    if (!d) return;
    const QDate novo = d->addDays(dias);
    Text1->setText(DatasEntrada::textoMostrado(novo));
    m_conteudo = novo.toString(QStringLiteral("dd-MM-yyyy"));
    if (dias > 0)
        emit UpClick();
    else
        emit DownClick();
}

void EDatas::focoPerdido() {
    if (m_aRecusar) return;
    Completa_Data();
    // Completion keeps an impossible date typed without dashes as shown text, so it is refused
    // here.
    if (!ConversaoTexto::emBranco(Text1->text()) && !DatasEntrada::lerData(Text1->text())) recusar();
}

bool EDatas::eventFilter(QObject* obj, QEvent* ev) {
    if (obj != Text1) return QWidget::eventFilter(obj, ev);
    switch (ev->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Up and Down each step the date by one day and never reach the box.
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            passo(k->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        const int16_t c = Dialogos::codigoCaracter(k);
        if (c == 13 || c == 27) {
            const bool recusada = !Completa_Data();
            // An impossible date is refused at once and never reaches the
            // container as an Enter.
            if (c == 13 && !recusada && !ConversaoTexto::emBranco(Text1->text()) &&
                !DatasEntrada::lerData(Text1->text())) {
                recusar();
                return true;
            }
            // An Enter after a refusal is swallowed, while Esc is passed on even then.
            if (c == 13 && recusada) return true;
            int16_t codigo = c;
            // Changes the handler makes to the code are not read, because the key is consumed in
            // any case.
            emit KeyPress(codigo);
            return true;
        }
        // Keys without a character, and Backspace, reach the box as usual.
        if (c == 0 || c == 8) return false;
        // Ctrl and Alt combinations also pass, so shortcuts such as copy and paste still work.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const QChar ch = k->text().at(0);
        // Of the remaining character keys, only digits and "-" reach the box.
        return !(ch.isDigit() || ch == u'-');
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(ev);
        const int key = k->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down) {
            // Pending events run first, so the text set by the completion or the step is in place
            // before it is selected.
            QCoreApplication::processEvents();
            Text1->selectAll();
        }
        return false;
    }
    case QEvent::FocusIn:
        // Popups and window switches leave the shown text as it is.
        if (janelaTrocada(ev)) return false;
        Text1->setText(m_conteudo);
        // The selection waits for the event loop, after the focus-in has been handled.
        QTimer::singleShot(0, Text1, [this] {
            Text1->setCursorPosition(0);
            Text1->selectAll();
        });
        return false;
    case QEvent::FocusOut:
        if (!janelaTrocada(ev)) focoPerdido();
        return false;
    default:
        return false;
    }
}

void EDatas::showEvent(QShowEvent* ev) {
    QWidget::showEvent(ev);
    // With DataSys set, each show resets the control to today through setConteudo.
    if (m_dataSys) setConteudo(ConversaoTexto::hoje().toString(QStringLiteral("dd-MM-yyyy")));
}
