#pragma once
// Named numbers and arithmetic expressions written with them.

#include "foundation/CalcParm.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The value of an arithmetic text: decimal numbers (with an optional
// exponent), + - * /, signs, parentheses and blanks. Nothing for anything
// else, a division by zero or a result that is not finite.
std::optional<double> EvaluateArithmetic(const QString& text);

// An ordered set of named values; a name occurs once whatever its case.
class clsCalc {
public:
    using Items = std::vector<std::shared_ptr<clsCalcParm>>;

    // Adds the name (its case kept) at the end; a name already there is
    // replaced and so moves to the end.
    void Add(const QString& sName, double dValue);
    // The item of that name, any case; nullptr when missing.
    std::shared_ptr<clsCalcParm> Item(const QString& indexKey) const;
    int Count() const { return static_cast<int>(mItems.size()); }
    // By position, 1 being the first; false when there is none.
    bool Remove(int position);
    // By key: the name, any case, followed by "K"; false when there is none.
    bool Remove(const QString& key);
    Items::const_iterator begin() const { return mItems.begin(); }
    Items::const_iterator end() const { return mItems.end(); }

    // The value of the expression with every token that is exactly a name
    // replaced by its number; 0 for anything that cannot be evaluated.
    double Value(const QString& sExpr) const;
    bool Exist(const QString& sParm) const;
    void Clear() { mItems.clear(); }
    // A set of new items with the same names and values.
    clsCalc Clone() const;

private:
    int indexOf(const QString& name) const;
    Items mItems;
};
