// Whether a window's transparent pixels show what lies under it.
#include "WindowTranslucency.h"

#ifdef QVK_HAVE_X11EXTRAS
#include <QX11Info>
#endif

bool WindowTranslucency::available()
{
#ifdef QVK_HAVE_X11EXTRAS
    if (QX11Info::isPlatformX11())
        return QX11Info::isCompositingManagerRunning();
#endif
    return true;
}
