#include "records/RecordsWindows.h"

namespace records {

void RegisterRecordsWindows()
{
}

}  // namespace records
