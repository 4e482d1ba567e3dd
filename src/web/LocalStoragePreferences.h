#pragma once

#include <memory>
#include <string>

#include "platform/prefs/PreferencesStore.h"

namespace web {

// The browser's localStorage as the preferences store. A Set is one setItem of one key, which the
// browser keeps once it returns: a closed tab or a killed browser loses nothing Set returned. Keys
// and values are kept byte for byte, each byte one character of the stored string, under keys that
// begin with `prefix`. A value that does not fit (the site's quota is full) raises PreferencesError
// naming the key and what the page already holds; the old value stays as it was.
//
// Raises PreferencesError when the page has no localStorage (a browser that refuses it to the site).
std::unique_ptr<platform::PreferencesStore> OpenLocalStoragePreferences(std::string prefix = "sorelume/");

}  // namespace web
