#pragma once
// A private company for the pricing tests: its main connection is
// ConnEmpresa, the company at 2 decimals for values and prices.
#include "core/LigacaoTesteComum.h"
#include "platform/Moeda.h"

inline Moeda M(const char* texto) { return Moeda::fromString(QString::fromLatin1(texto)).value(); }
inline void PrintTo(const Moeda& m, std::ostream* os) { *os << m.toString().toStdString(); }

class PrecosTeste : public teste::EmpresaTeste {
protected:
    explicit PrecosTeste(const QStringList& tabelas) : teste::EmpresaTeste(tabelas) {
        lngCasaDec = 2;
        lngCasaDecPreco = 2;
    }
    ~PrecosTeste() override {
        lngCasaDec = 0;
        lngCasaDecPreco = 0;
    }
    void executar(const QString& sql) {
        ASSERT_TRUE(srv.lig().executarScript(sql)) << srv.lig().lastError().mensagem.toStdString();
    }
};
