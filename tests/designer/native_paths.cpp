/*
 * Detects Wine by an export that Windows' own ntdll.dll lacks.
 */
#include "native_paths.h"

#ifdef Q_OS_WIN
#include <windows.h>

bool RunningUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}
#endif
