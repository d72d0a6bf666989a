// The program's entry on Windows: the application, the main window, the
// event loop.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "Unit1.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int showCommand) {
    // The accessible names of the controls are set through COM.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    // The application object: a window that is never shown, holding the
    // application's title, where the platform keeps it.
    WNDCLASSEXW applicationClass{};
    applicationClass.cbSize = sizeof applicationClass;
    applicationClass.lpfnWndProc = DefWindowProcW;
    applicationClass.hInstance = instance;
    applicationClass.lpszClassName = L"TApplication";
    RegisterClassExW(&applicationClass);
    HWND application = CreateWindowExW(0, L"TApplication", ApplicationTitle().c_str(), WS_POPUP, 0,
                                       0, 0, 0, nullptr, nullptr, instance, nullptr);

    int status = 0;
    {
        TForm1 Form1(true);
        Form1.Show(showCommand);
        status = RunMessageLoop(Form1);
    }
    DestroyWindow(application);
    if (SUCCEEDED(com))
        CoUninitialize();
    return status;
}
