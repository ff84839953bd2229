#pragma once
// The process-wide registry of mnemonic-table plug-ins, by plug-in name.

#include <QMap>
#include <QString>

class RURU_PLUGIN;

extern QMap<QString, RURU_PLUGIN*> s_ruru_plugin_map;
