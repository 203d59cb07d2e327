#pragma once

// Apartments and the activation of in-process classes. A thread takes part in COM between its
// CoInitialize and its last CoUninitialize; every such thread is an apartment of its own, and
// the objects it creates belong to it. A class is found through the registry: the default value
// of HKEY_CLASSES_ROOT\CLSID\{class}\InprocServer32 is the path of the library that serves it,
// which is loaded once for the process and asked for its class object (DllGetClassObject).
// Libraries stay loaded until CoFreeUnusedLibraries finds that they may go (DllCanUnloadNow).

#include "platform/com/Unknown.h"

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

inline constexpr HRESULT REGDB_E_READREGDB = static_cast<HRESULT>(0x80040150);

// Servers on other machines do not exist here; the argument must be null.
struct COSERVERINFO;

// S_OK for the thread's first call, S_FALSE for each further one; each wants its CoUninitialize.
HRESULT CoInitialize(LPVOID reserved);
// The last call of the last thread in COM frees the libraries that may be unloaded.
void CoUninitialize();

// The class object of an in-process class, asked for the interface. *object is null unless
// the call succeeds. CO_E_NOTINITIALIZED on a thread outside COM; REGDB_E_CLASSNOTREG when the
// class, its InprocServer32 key or the key's path is missing, or the context does not include
// CLSCTX_INPROC_SERVER; REGDB_E_READREGDB when the registry cannot be read; CO_E_DLLNOTFOUND
// when the library does not load; CO_E_ERRORINDLL when it has no DllGetClassObject; otherwise
// what the library answers.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, COSERVERINFO* serverInfo, REFIID iid,
                         LPVOID* object);

// A new object of the class through its class factory, with the errors of CoGetClassObject and
// those of the factory's CreateInstance.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                         LPVOID* object);

// Unloads each library that COM loaded and whose DllCanUnloadNow answers S_OK. A library
// without DllCanUnloadNow stays loaded.
void CoFreeUnusedLibraries();
