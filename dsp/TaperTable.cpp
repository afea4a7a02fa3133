#include "TaperTable.h"

namespace taper
{
const Table linear = make (2, 251, [] (double x) { return x; });
const Table volume = make (2, 251, [] (double x) { return 0.8 * x + 0.2 * pow7 (x); });
const Table halfSeventh = make (2, 251, [] (double x) { return 0.5 * x + 0.5 * pow7 (x); });
}
