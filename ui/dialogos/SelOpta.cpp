/*
 * Reads an option list into entries and shows them in the drop-down Combo1. The keys are kept in
 * m_chaves at the same positions as the box's items, so an index in the box is also an index into
 * the keys. Lista and Chave select with the box's signals blocked and then emit Click once. A
 * user's choice emits Click through activated, and key presses in the box leave through KeyPress.
 */
#include "ui/dialogos/SelOpta.h"

#include "ui/dialogos/Comum.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace ListaOpcoes {
Leitura ler(const QString& lista) {
    Leitura r;
    const QStringList pedacos = lista.split(u';');
    // The piece after the last ";" is no entry.
    for (qsizetype i = 0; i + 1 < pedacos.size(); ++i) {
        const QString& e = pedacos.at(i);
        const qsizetype dp = e.indexOf(u':');
        if (dp < 0) {
            r.completa = false;
            return r;
        }
        // Only the first ":" splits the entry, so "a:b:c" gives key "a" and text "b:c".
        r.entradas.append({e.left(dp), e.mid(dp + 1)});
    }
    return r;
}
} // namespace ListaOpcoes

SelOpta::SelOpta(QWidget* parent) : QWidget(parent) {
    setObjectName("SelOpta");
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    l->addWidget(Combo1);
    setFocusProxy(Combo1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Combo1->installEventFilter(this);
    // The user's choices; the program's selections emit Click themselves.
    connect(Combo1, &QComboBox::activated, this, [this] { emit Click(); });
}

bool SelOpta::setLista(const QString& lista) {
    m_lista = lista;
    // m_lista already holds the empty text here, while the box, the keys and m_preenchida keep
    // what the last list gave.
    if (lista.isEmpty()) return true;
    const auto leitura = ListaOpcoes::ler(lista);
    m_chaves.clear();
    // Blocking keeps the clearing and filling from reaching anything connected to Combo1's
    // signals; Click is emitted once, and only when a whole list was read.
    Combo1->blockSignals(true);
    Combo1->clear();
    for (const auto& e : leitura.entradas) {
        m_chaves.append(e.chave);
        Combo1->addItem(e.texto);
    }
    Combo1->setCurrentIndex(-1);
    m_preenchida = true;
    if (!leitura.completa || leitura.entradas.isEmpty()) {
        Combo1->blockSignals(false);
        return false;
    }
    Combo1->setCurrentIndex(0);
    Combo1->blockSignals(false);
    emit Click();
    return true;
}

QString SelOpta::Chave() const {
    const int i = Combo1->currentIndex();
    return i >= 0 && i < m_chaves.size() ? m_chaves.at(i) : QString();
}

bool SelOpta::setChave(const QString& chave) {
    m_found = false;
    if (!m_preenchida || m_chaves.isEmpty()) return false;
    // When no key matches, indice stays 0, so the first entry is selected and Click is still
    // emitted; only m_found tells of the miss.
    int indice = 0;
    const QString procurada = chave.toUpper();
    for (int k = 0; k < m_chaves.size(); ++k) {
        if (m_chaves.at(k).toUpper() == procurada) {
            m_found = true;
            indice = k;
            break;
        }
    }
    Combo1->blockSignals(true);
    Combo1->setCurrentIndex(indice);
    Combo1->blockSignals(false);
    emit Click();
    return true;
}

QFont SelOpta::Fonte() const {
    return Combo1->font();
}
void SelOpta::setFonte(const QFont& f) {
    Combo1->setFont(f);
}

bool SelOpta::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == Combo1 && ev->type() == QEvent::KeyPress) {
        return Dialogos::teclaAoContentor(Combo1, this, static_cast<QKeyEvent*>(ev),
                                          [this](int16_t& codigo) { emit KeyPress(codigo); });
    }
    return QWidget::eventFilter(obj, ev);
}
