#pragma once
// Fixture of the formatting tests: the program-wide separators and company
// parameters saved and restored around each test, and the clock fixed on
// Wednesday 17-09-2014.
#include "core/Sessao.h"
#include "platform/Moeda.h"
#include "platform/Prompt.h"
#include "platform/Relogio.h"

#include <gtest/gtest.h>

class FormatoSessao : public ::testing::Test {
protected:
    void SetUp() override {
        strSepDecimal.clear();
        strSepMilhares.clear();
        strSepData.clear();
        strCambioDef = "PTE";
        strCambioEuro = "EUR";
        blnZerarClientes = blnZerarProduto = blnZerarFornece = 0;
        Relogio::fixar(QDateTime(QDate(2014, 9, 17), QTime(10, 0)));
    }
    void TearDown() override {
        strSepDecimal = m_dec;
        strSepMilhares = m_mil;
        strSepData = m_data;
        strCambioDef = m_def;
        strCambioEuro = m_euro;
        blnZerarClientes = m_zc;
        blnZerarProduto = m_zp;
        blnZerarFornece = m_zf;
        Relogio::libertar();
    }

    Prompt::RespostasGravadas respostas;

private:
    QString m_dec = strSepDecimal, m_mil = strSepMilhares, m_data = strSepData;
    QString m_def = strCambioDef, m_euro = strCambioEuro;
    int16_t m_zc = blnZerarClientes, m_zp = blnZerarProduto, m_zf = blnZerarFornece;
};

// Amounts in the tables are written as text so that they are exact.
inline Moeda M(const char* texto) {
    return *Moeda::fromString(QString::fromLatin1(texto));
}
