/*
 * Holds the one set of hooks all callers share, created empty on the first call.
 */
#include "grids/GoodsLineHooks.h"

namespace grids {

GoodsLineHooks& goodsLineHooks()
{
    static GoodsLineHooks hooks;
    return hooks;
}

}  // namespace grids
