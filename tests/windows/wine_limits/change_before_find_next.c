// What Wine 8 does not do that Windows does, shown as small as it can be; the designer
// tests that meet it skip under Wine naming it. Build and run:
//   x86_64-w64-mingw32-gcc -o change.exe change_before_find_next.c && wine change.exe
// Windows records a folder change made between a notice and FindNextChangeNotification and
// lets it satisfy the next wait, as FindNextChangeNotification's documentation says; Wine
// drops it (0 of 20 rounds told here).
#include <windows.h>
#include <stdio.h>
int main(void){
  CreateDirectoryW(L"C:\\ntest", NULL);
  HANDLE f; DWORD w;
  f = CreateFileW(L"C:\\ntest\\a.bmp", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL); WriteFile(f,"old",3,&w,NULL); CloseHandle(f);
  Sleep(300);
  HANDLE n = FindFirstChangeNotificationW(L"C:\\ntest", FALSE, FILE_NOTIFY_CHANGE_FILE_NAME|FILE_NOTIFY_CHANGE_LAST_WRITE|FILE_NOTIFY_CHANGE_SIZE);
  int hits=0;
  for (int round=0; round<20; ++round) {
    f = CreateFileW(L"C:\\ntest\\a.tmp", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL); WriteFile(f,"new!",4,&w,NULL); CloseHandle(f);
    DWORD r1 = WaitForSingleObject(n, 1000);
    /* the change arrives while the watcher looks at the files, before it asks again */
    MoveFileExW(L"C:\\ntest\\a.tmp", L"C:\\ntest\\a.bmp", MOVEFILE_REPLACE_EXISTING);
    Sleep(50);
    FindNextChangeNotification(n);
    DWORD r2 = WaitForSingleObject(n, 1000);
    if (r2 == WAIT_OBJECT_0) { ++hits; FindNextChangeNotification(n); }
    (void)r1;
  }
  printf("a change made before asking again was told in %d of 20 rounds\n", hits);
  return 0; }
