#pragma once
// A whole copy of a goods line for the bill lines: Clone and the members a
// bill line carries besides (its reference and open quantity, points, group,
// warehouse, stock-take counts), so that a line handed in keeps them.

#include "goods/clsMtl.h"

#include <memory>

namespace bills::lines {

std::unique_ptr<clsMtl> CopyLine(const clsMtl& src);

}  // namespace bills::lines
