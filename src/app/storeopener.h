// Opens the material store for the run's signed-in account (non-modal, discarded when closed);
// its downloads go through the run's helper tools.
#pragma once

class AppServices;
class MainWindow;

void OpenStoreWindow(MainWindow& window, AppServices& services);
