// What the login dialog's tests set where no user action reaches.
#pragma once

#include "mainframe/login_screen.h"

class spLoginScreenTestSeam
{
public:
    // The save choice as a login takes it, also where the dialog offers none (a shared
    // computer disables the box and the settings' flags leave it off).
    static void ChooseSave(spLoginScreen& login, bool save) { login.m_save_login = save; }
};
