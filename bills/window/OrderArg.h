#pragma once
// A bill head as an argument of a window method called by name (Init,
// LoadOrderToGridByRow): the head itself, shared, so that the callee may
// replace its fields and the caller sees them.

#include "bills/clsOrder.h"

#include <memory>
#include <QMetaType>
#include <QVariant>

namespace bills {

inline QVariant OrderArg(const std::shared_ptr<clsOrder>& order)
{
    return QVariant::fromValue(order);
}

// The head an argument carries, or nullptr.
inline std::shared_ptr<clsOrder> OrderFromArg(const QVariant& arg)
{
    if (arg.metaType() != QMetaType::fromType<std::shared_ptr<clsOrder>>())
        return nullptr;
    return arg.value<std::shared_ptr<clsOrder>>();
}

}  // namespace bills
