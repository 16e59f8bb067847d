// The scratch program folder the maker benchmarks start their window in.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "frm_main.h"

namespace bench_maker {

// Start options for a maker whose program folder is ROOT/app/, holding links to the files of the
// built program folder that match `linked`, with its own registry, user data and the built
// editor control. The registry folder is named to the maker's start through QBK_REGISTRY_DIR too.
inline maker::TStartOptions ScratchOptions(const QString& root, const QStringList& linked) {
    qputenv("QBK_REGISTRY_DIR", (root + "registry").toUtf8());
    const QString app = root + "app/";
    QDir().mkpath(app);
    for (const QString& name : QDir(QStringLiteral(QBK_BENCH_BIN)).entryList(linked))
        QFile::link(QStringLiteral(QBK_BENCH_BIN "/") + name, app + name);
    maker::TStartOptions options;
    options.AppDir = app;
    options.AppDirWritable = true;
    options.UserDataDir = root + "user/";
    options.RegistryDir = root + "registry";
    options.ModuleDir = QStringLiteral(QBK_BENCH_BIN "/");
    return options;
}

}  // namespace bench_maker
