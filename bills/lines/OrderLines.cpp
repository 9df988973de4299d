#include "bills/lines/OrderLines.h"

#include <QVBoxLayout>
#include <QWidget>

namespace bills {

OrderLines::OrderLines(OrderState& state, OrderHost& host, QWidget* parent)
    : QObject(parent), mState(state), mHost(host), mWidget(new QWidget(parent))
{
    new QVBoxLayout(mWidget);
}

void OrderLines::LoadSettings() {}
void OrderLines::SaveSettings() {}
void OrderLines::Prepare() {}
bool OrderLines::LoadProp() { return true; }
void OrderLines::ClearLines() {}
bool OrderLines::CollectLines(BillLines&) { return true; }
void OrderLines::CalcOrderMtlPrice() {}
void OrderLines::CalcOrderFeePrice() {}
void OrderLines::UpdateAllMtlByField(const QString&, const QVariant&) {}
void OrderLines::SetInputFocus(int) {}
void OrderLines::LoadBomRows(const clsMtl&) {}

}  // namespace bills
