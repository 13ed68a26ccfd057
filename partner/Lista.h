#pragma once
// The list views of the partner forms: columns from a column specification
// ("caption,width in twips[,C]/..."), and the sort by a column's text whose
// direction alternates with every sort of the program, first descending.
#include <QString>

class QTreeWidget;

namespace Tmn::Lista {
void criarColunas(QTreeWidget* lista, const QString& especificacao);
void ordenar(QTreeWidget* lista, int coluna);
} // namespace Tmn::Lista
