#include "app/SharedScreens.h"

namespace SharedScreens {

void create()
{
}

void destroy()
{
}

} // namespace SharedScreens
