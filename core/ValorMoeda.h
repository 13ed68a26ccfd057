#pragma once
// A database value read as a money amount: nothing for NULL and for values
// that are not numbers.
#include "platform/Moeda.h"

#include <QVariant>
#include <optional>

inline std::optional<Moeda> valorMoeda(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() == qMetaTypeId<Moeda>()) return v.value<Moeda>();
    if (v.typeId() == QMetaType::QString) return Moeda::fromString(v.toString());
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok) return std::nullopt;
    return Moeda::fromDouble(d);
}
