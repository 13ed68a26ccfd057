#pragma once
// A window that exists once: made, and loaded, on its first use by any caller,
// and forgotten when it unloads, so that the next use makes a fresh one. The
// window's constructor and Form_Load may be private: it befriends this class.
#include <QPointer>

template <class F> struct JanelaPartilhada {
    static QPointer<F>& ponteiro() {
        static QPointer<F> f;
        return f;
    }
    static F* aberta() { return ponteiro().data(); }
    static F* instancia() {
        if (!ponteiro()) {
            F* f = new F;
            ponteiro() = f;
            f->Form_Load();
        }
        return ponteiro().data();
    }
    static void esquecer(const F* f) {
        if (ponteiro() == f) ponteiro() = nullptr;
    }
};
