#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

// The commands of tarvel-cli; each returns the process's exit status.
namespace CliCommands {

QTextStream &out();
QTextStream &err();

int settings(const QStringList &keys, bool asJson);
int stats(const QStringList &files, bool asJson);
int convert(const QString &input, const QString &output);
int merge(const QStringList &inputs, const QString &output);
void addLookupOptions(QCommandLineParser &parser);
// `args`: the term, then the files.
int lookup(const QCommandLineParser &parser, const QStringList &args);

} // namespace CliCommands
