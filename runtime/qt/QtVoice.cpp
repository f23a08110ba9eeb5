// SPDX-License-Identifier: GPL-3.0-or-later
// The voice's thread: it owns the text-to-speech engine and reads the latest line it was handed.
#include "runtime/qt/QtVoice.h"

#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTextToSpeech>
#include <QThread>

#include <cstdio>
#include <optional>
#include <vector>

namespace rt {

namespace {

// How long the game waits at its end for the voice's thread to stop.
constexpr unsigned long kStopWaitMs = 1000;

// Speech-dispatcher is Qt's engine on Linux; any other the machine offers will do.
QString chosenEngine()
{
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.contains(QStringLiteral("speechd")))
        return QStringLiteral("speechd");
    return engines.isEmpty() ? QString() : engines.first();
}

} // namespace

// A line's parts: text and language.
using Line = std::vector<std::pair<QString, QString>>;

// Made on the game's thread, then moved to the voice's thread, where every slot runs. Lines are
// handed over through one slot that a newer line overwrites: the voice reads the latest and never
// falls behind the story.
class QtVoice::Speaker final : public QObject {
public:
    explicit Speaker(int volumePercent) : m_volume(volumePercent / 100.0) {}

    // On the voice's thread: the first engine starts (speech-dispatcher may take a moment to answer).
    void start() { (void)engineFor(0); }

    // From the game's thread: the line to read next, replacing one not yet read.
    void hand(std::optional<Line> line)
    {
        bool wake = false;
        {
            QMutexLocker lock(&m_mutex);
            wake = !m_handed;
            m_handed = true;
            m_line = std::move(line);
        }
        if (wake)
            QMetaObject::invokeMethod(this, [this] { readLatest(); }, Qt::QueuedConnection);
    }

private:
    void readLatest()
    {
        std::optional<Line> line;
        {
            QMutexLocker lock(&m_mutex);
            m_handed = false;
            line = std::move(m_line);
            m_line.reset();
        }
        if (m_engines.empty() || m_failed)
            return;
        for (QTextToSpeech* engine : m_engines)
            if (engine->state() == QTextToSpeech::Speaking || engine->state() == QTextToSpeech::Paused)
                engine->stop();
        if (!line)
            return;
        // Each part has an engine, and so a connection to the server, of its own: the server
        // reads the parts in the order they came, where one engine's next part would cut off its
        // last.
        for (std::size_t i = 0; i < line->size(); ++i) {
            QTextToSpeech* engine = engineFor(i);
            if (!engine)
                return;
            const QLocale locale((*line)[i].second);
            if (engine->locale().language() != locale.language())
                engine->setLocale(locale);
            engine->say((*line)[i].first);
        }
    }

    // The engine for part `index` of a line, started when first needed; null once speech failed.
    QTextToSpeech* engineFor(std::size_t index)
    {
        while (!m_failed && m_engines.size() <= index) {
            const QString name = chosenEngine();
            if (name.isEmpty()) {
                report("no text-to-speech engine is installed (Debian: qt6-speech-speechd-plugin)");
                break;
            }
            auto* engine = new QTextToSpeech(name, this);
            m_engines.push_back(engine);
            if (engine->state() == QTextToSpeech::Error) {
                report(engine->errorString().toStdString());
                break;
            }
            engine->setVolume(m_volume);
            connect(engine, &QTextToSpeech::errorOccurred, this,
                    [this](QTextToSpeech::ErrorReason, const QString& why) { report(why.toStdString()); });
        }
        return m_failed ? nullptr : m_engines[index];
    }

    // Once per run: the game plays on without speech. A failed engine is let go of and never
    // deleted: Qt's speech-dispatcher engine connects again as it is destroyed, which would start
    // a speech server at the game's end and hold the end for a second.
    void report(const std::string& why)
    {
        if (m_failed)
            return;
        m_failed = true;
        for (QTextToSpeech* engine : m_engines) {
            engine->disconnect(this);
            engine->setParent(nullptr);
        }
        m_engines.clear();
        std::fprintf(stderr, "tobi-game: lines are not read aloud: %s\n", why.empty() ? "the speech engine failed" : why.c_str());
    }

    double m_volume;
    std::vector<QTextToSpeech*> m_engines;  // children: deleted with the speaker, unless speech failed
    bool m_failed = false;
    QMutex m_mutex;
    bool m_handed = false;  // a readLatest is on its way
    std::optional<Line> m_line;  // nothing: stop
};

QtVoice::QtVoice(int volumePercent)
    : m_thread(std::make_unique<QThread>()), m_speaker(new Speaker(volumePercent))
{
    m_thread->setObjectName(QStringLiteral("voice"));
    m_speaker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_speaker, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_speaker, [s = m_speaker] { s->start(); }, Qt::QueuedConnection);
}

QtVoice::~QtVoice()
{
    m_thread->quit();
    // A speech server that hangs must not hang the game's end: the thread is then left to the
    // end of the process.
    if (!m_thread->wait(kStopWaitMs))
        (void)m_thread.release();
}

void QtVoice::say(const std::vector<SpokenPart>& parts)
{
    Line line;
    line.reserve(parts.size());
    for (const SpokenPart& part : parts)
        line.emplace_back(QString::fromStdString(part.text), QString::fromStdString(part.language));
    m_speaker->hand(std::move(line));
}

void QtVoice::stop() { m_speaker->hand(std::nullopt); }

} // namespace rt
