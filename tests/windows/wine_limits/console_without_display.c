// What Wine 8 does not do that Windows does, shown as small as it can be. Build and run
// without a display:
//   x86_64-w64-mingw32-gcc -o console.exe console_without_display.c && DISPLAY= wine console.exe
// AllocConsole succeeds, but the new console's screen buffer can be neither read nor
// written (error 6, invalid handle); with a display it works.
#include <windows.h>
#include <stdio.h>
int main(void){
  FreeConsole();
  BOOL a = AllocConsole();
  HANDLE s = CreateFileW(L"CONOUT$", GENERIC_READ|GENERIC_WRITE, FILE_SHARE_READ|FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  CONSOLE_SCREEN_BUFFER_INFO i; BOOL b = GetConsoleScreenBufferInfo(s, &i); DWORD e = GetLastError();
  HANDLE o = GetStdHandle(STD_OUTPUT_HANDLE);
  BOOL c = GetConsoleScreenBufferInfo(o, &i); DWORD e2=GetLastError();
  DWORD w; BOOL d = WriteConsoleA(s, "hi", 2, &w, NULL);
  char buf[10]={0}; DWORD r=0; BOOL f = ReadConsoleOutputCharacterA(s, buf, 2, (COORD){0,0}, &r);
  FILE* log = fopen("console.txt","w");
  fprintf(log, "alloc=%d s=%p info=%d err=%lu stdout=%p info2=%d err2=%lu write=%d read=%d '%s'\n", a, s, b, e, o, c, e2, d, f, buf);
  fclose(log); return 0; }
