// Wires the feature controllers (find and replace, navigation, autocomplete, word library,
// text utilities, ...) into a freshly built main window.
#pragma once

class MainWindow;

void installFeatures(MainWindow& window);
