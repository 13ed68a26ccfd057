#pragma once
// What the logged-in user (or a named one) may do: open a form or use one
// of its commands, exercise a right on a product, use a movement type, sell
// a product blocked for him, work in a warehouse, change the cash box.
// A read that fails is reported and answers as a refusal.
#include <QString>

class QLineEdit;
class QAbstractButton;

namespace Kilmo {

// The right of the key program + form + caption + object in acessos; the
// administrator ("01") always may. A refusal shown when asked: "Acesso
// Negado!" and "Opção: " + the caption.
bool Acesso(const QString& strNomeForm, const QString& strCaptionForm, const QString& strNomeObjecto,
            bool blnMostraMensagem);

// The user's right `strCampo` (a column of UtilizadorProduto) on the product;
// granted when the product has no row for the user.
bool Acesso_Utilizador_Produto(const QString& strProduto, const QString& strCampo);

// Whether the user may use the movement type: listed for him, or no type
// listed for him at all. Defined with the lookups (lookups/KilmoTipoMov.h),
// whose movement-type lookup asks it too.
bool TipoMov_Utilizador_bln(const QString& strTipoMov, const QString& strUtilizador, bool blnMostraMSG);

// Whether the product is blocked for the user (the session's user when the
// code is blank; the caller's variable then receives it): the user's
// BloqProduto lists it, each code followed by "£", without regard to case.
bool VerBloqueioUtilProduto(const QString& strProduto, QString& strUtilizador);

// Whether the session's user may work in the warehouse; with
// blnControloArmazemDestinoTRA, as the destination of a transfer (the
// refusal is then always shown).
bool UtilizadorControloArmazens(const QString& strArmazem, bool blnMostraMensagem,
                                bool blnControloArmazemDestinoTRA);

// Whether the user may change the cash box: the field and its search button
// are enabled; otherwise the field shows the default cash box and both are
// disabled. A user without configuration changes nothing.
bool Utilizador_Caixa_Controlo(const QString& strUtilizz, QLineEdit* txtTexty, QAbstractButton* cmdBott_Pesca);

} // namespace Kilmo
