#include "ruru_meta_types.h"

#include <QMetaType>

#include <dlfcn.h>

void ruru_forget_meta_types(const void* address)
{
    Dl_info library{};
    if (dladdr(address, &library) == 0)
        return;
    // Ids go out from User + 1 upwards and a freed id is the next one handed out, so the
    // registry has no long runs of free ids before its end.
    constexpr int FREE_RUN_AT_END = 1024;
    for (int id = QMetaType::User + 1, free = 0; free < FREE_RUN_AT_END; ++id) {
        if (!QMetaType::isRegistered(id)) {
            ++free;
            continue;
        }
        free = 0;
        const QMetaType type(id);
        Dl_info owner{};
        if (dladdr(type.iface(), &owner) != 0 && owner.dli_fbase == library.dli_fbase)
            QMetaType::unregisterMetaType(type);
    }
}
