#pragma once
// A goods line as an argument of a window method called by name (InsertMtl,
// SetMtl, ReplaceMtl, InsertMtlBom): the line itself, shared, not a copy.

#include "goods/clsMtl.h"

#include <QMetaType>
#include <QVariant>
#include <memory>

namespace goods {

inline QVariant MtlArg(const std::shared_ptr<clsMtl>& mtl)
{
    return QVariant::fromValue(mtl);
}

// The line an argument carries, or nullptr.
inline std::shared_ptr<clsMtl> MtlFromArg(const QVariant& arg)
{
    if (arg.metaType() != QMetaType::fromType<std::shared_ptr<clsMtl>>())
        return nullptr;
    return arg.value<std::shared_ptr<clsMtl>>();
}

}  // namespace goods
