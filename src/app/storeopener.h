// Opens the material store for the account signed in with `account` (non-modal, discarded
// when closed); its downloads go through the run's helper tools.
#pragma once

class AccountController;
class MainWindow;

void OpenStoreWindow(MainWindow& window, const AccountController& account);
