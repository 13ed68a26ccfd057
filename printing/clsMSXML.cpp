/*
 * Holds an XML element tree in memory: the root and each child are owned through unique_ptr, and
 * AddElement hands back plain pointers used to add children and attributes. Every text and
 * attribute value passes through textoXml first. XML() and Save() walk the tree recursively with
 * QXmlStreamWriter; only Save writes the XML declaration.
 */
#include "printing/clsMSXML.h"

#include "platform/Ficheiros.h"

#include <QXmlStreamWriter>

namespace {
// The character ranges XML 1.0 allows; other control characters and lone surrogates fall outside
// them.
bool caracterValido(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The text as the document keeps it: when a character is refused, every
// refused one becomes "§" and then every "§" a blank.
QString textoXml(const QString& s)
{
    bool recusado = false;
    QString out;
    out.reserve(s.size());
    for (char32_t c : s.toUcs4()) {
        if (caracterValido(c)) out += QString::fromUcs4(&c, 1);
        else {
            out += QChar(0x00A7);
            recusado = true;
        }
    }
    // Replacing every § also turns any § already in the input into a blank: "a", U+0001, "§" gives
    // "a" and two blanks.
    if (recusado) out.replace(QChar(0x00A7), QLatin1Char(' '));
    return out;
}

void escrever(QXmlStreamWriter& w, const clsMSXML::Elemento& e)
{
    w.writeStartElement(e.tag);
    for (const auto& [n, v] : e.atributos) w.writeAttribute(n, v);
    if (!e.texto.isEmpty()) w.writeCharacters(e.texto);
    for (const auto& f : e.filhos) escrever(w, *f);
    w.writeEndElement();
}
} // namespace

clsMSXML::clsMSXML() = default;
clsMSXML::~clsMSXML() = default;

clsMSXML::Elemento* clsMSXML::AddElement(const QString& Tag, const QVariant& Value, Elemento* ParentElement)
{
    auto e = std::make_unique<Elemento>();
    e->tag = Tag;
    if (Value.isValid() && !Value.isNull()) e->texto = textoXml(Value.toString());
    Elemento* p = e.get();
    // With no parent the element becomes the root, destroying any earlier root and all its
    // elements.
    if (ParentElement) ParentElement->filhos.push_back(std::move(e));
    else m_raiz = std::move(e);
    return p;
}

void clsMSXML::SetAttribute(const QString& Name, const QVariant& Value, Elemento* Element)
{
    // A null element adds nothing. Attributes keep their order, and a repeated name is stored
    // again.
    if (Element) Element->atributos.emplace_back(Name, textoXml(Value.toString()));
}

QString clsMSXML::XML() const
{
    QString s;
    QXmlStreamWriter w(&s);
    if (m_raiz) escrever(w, *m_raiz);
    return s;
}

bool clsMSXML::Save(const QString& caminho) const
{
    Ficheiros::Gravacao f(caminho);
    if (!f.abrir()) return false;
    QXmlStreamWriter w(f.dispositivo());
    w.writeStartDocument();
    if (m_raiz) escrever(w, *m_raiz);
    w.writeEndDocument();
    // The file is completed only when the writer reported no error; false otherwise.
    return !w.hasError() && f.concluir();
}
