#include "bills/BillsWindows.h"

namespace bills {

void RegisterBillsWindows()
{
}

}  // namespace bills
