// Launcher: the main window with its picture and buttons, the DirectX notice, and their commands.
#pragma once
#include <windows.h>

class Launcher {
public:
    // Shows the main window (or the notice when DirectX is too old); true when
    // the user asked to uninstall.
    static bool run();
    static HWND mainWindow();
    static bool isDirectXCurrent();
    static void refreshButtons();

    static INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK noticeDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
    static LRESULT CALLBACK pictureProc(HWND item, UINT message, WPARAM wParam, LPARAM lParam);

    // The command table of the main window; false for an id it does not know.
    static bool runCommand(HWND dialog, int command);
    static bool runDefaultCommand(HWND dialog);

    static void install();
    static void play();
    static void requestUninstall();
    static void close();

    // Side tools of the main window.
    static void viewReadme();
    static void viewManual();
    static void calibrateJoystick();
    static void openGlSetup();
    static void directXSetup();

private:
    static INT_PTR onInitDialog(HWND dialog);
    static void onNoticeInit(HWND dialog);
    static void onNoticeCommand(HWND dialog, int command);
    static void initMainWindow();
    static void resetPicture();
    static void initPicture();
};
