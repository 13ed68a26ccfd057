/*
 * Builds the application, connects services, then runs the program.
 */
#include "app/Programa.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Programa::ligarServicos();
    return Programa::principal(app, QApplication::arguments());
}
