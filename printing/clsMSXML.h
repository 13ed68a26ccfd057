#pragma once
// clsMSXML: a small XML document of elements with text, built in memory and
// written once. Characters that XML cannot carry are stored as blanks.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class clsMSXML {
public:
    struct Elemento {
        QString tag;
        QString texto;
        std::vector<std::pair<QString, QString>> atributos;
        std::vector<std::unique_ptr<Elemento>> filhos;
    };

    clsMSXML();
    ~clsMSXML();
    // A new element under ParentElement (the document's root when null). An
    // invalid Value leaves the element without text.
    Elemento* AddElement(const QString& Tag, const QVariant& Value = {}, Elemento* ParentElement = nullptr);
    void SetAttribute(const QString& Name, const QVariant& Value, Elemento* Element);
    QString XML() const;
    // Writes the document, replacing an existing file (through a temporary
    // name). False when it could not be written.
    bool Save(const QString& caminho) const;
    const Elemento* objXML() const { return m_raiz.get(); }

private:
    std::unique_ptr<Elemento> m_raiz;
};
