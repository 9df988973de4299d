#include "records/RecordsWindows.h"

#include "records/window/dlgCustomer.h"

namespace records {

void RegisterRecordsWindows()
{
    RegisterRecordsWindowClasses();
}

}  // namespace records
