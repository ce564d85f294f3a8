#include "app/desktop/CommandLine.h"

#include "app/desktop/DesktopConstants.h"

#include <QCommandLineParser>

namespace {

// The toolkit's options that QGuiApplication and QApplication take, and
// whether each takes a value: accepted here, hidden from the help.
struct ToolkitOption
{
    const char *name;
    bool takesValue;
};
constexpr ToolkitOption ToolkitOptions[] = {
    {"platform", true}, {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true}, {"qwindowtitle", true}, {"session", true},
    {"display", true}, {"geometry", true}, {"style", true}, {"stylesheet", true},
    {"reverse", false}, {"widgetcount", false}, {"nograb", false}, {"dograb", false}, {"sync", false},
};

} // namespace

CommandLineRequest parseCommandLine(const QStringList &arguments)
{
    using namespace CommandLineTexts;
    CommandLineRequest request;
    QCommandLineParser parser;
    // The toolkit's options are single-dash words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromLatin1(Description));
    // Not the parser's own, whose --help-all would list the toolkit's
    // options that the help leaves out.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QString::fromLatin1(HelpDescription));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    for (const ToolkitOption &toolkit : ToolkitOptions) {
        QCommandLineOption option(QString::fromLatin1(toolkit.name));
        if (toolkit.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QString::fromLatin1(FilesName), QString::fromLatin1(FilesDescription),
                                 QString::fromLatin1(FilesSyntax));

    const QString program = QString::fromLatin1(DesktopNames::Program);
    const auto fail = [&](const QString &problem) {
        request.action = CommandLineRequest::Fail;
        request.text = QString::fromLatin1(Problem).arg(program, problem) + QString::fromLatin1(TryHelp).arg(program);
        return request;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        request.action = CommandLineRequest::ShowHelp;
        // The usage names the program as it is installed; the parser knows
        // no name without an application object.
        request.text = parser.helpText();
        const qsizetype from = request.text.indexOf(QLatin1Char(' ')) + 1;
        request.text.replace(from, request.text.indexOf(QLatin1Char(' '), from) - from, program);
        return request;
    }
    if (parser.isSet(version)) {
        request.action = CommandLineRequest::ShowVersion;
        return request;
    }
    QString problem;
    const std::optional<Documents> documents = sortDocuments(parser.positionalArguments(), &problem);
    if (!documents)
        return fail(problem);
    request.documents = *documents;
    return request;
}
