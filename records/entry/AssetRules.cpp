/*
 * Holds the shared AssetHooks object and tells from a fixed list of layout numbers whether an
 * asset rule applies.
 */
#include "records/entry/AssetRules.h"

namespace records {

AssetHooks& assetHooks()
{
    static AssetHooks hooks;
    return hooks;
}

bool HasAssetRule(int layoutId)
{
    switch (layoutId) {
    case 6003: case 6021: case 6022: case 6025: case 6026: case 6027: case 6053: case 6060: case 6073: case 6074:
    case 6082:
        return true;
    default:
        return false;
    }
}

}  // namespace records
