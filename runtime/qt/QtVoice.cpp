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

// Made on the game's thread, then moved to the voice's thread, where every slot runs. Lines are
// handed over through one slot that a newer line overwrites: the voice reads the latest and never
// falls behind the story.
class QtVoice::Speaker final : public QObject {
public:
    explicit Speaker(int volumePercent) : m_volume(volumePercent / 100.0) {}

    // On the voice's thread: the engine starts (speech-dispatcher may take a moment to answer).
    void start()
    {
        const QString engine = chosenEngine();
        if (engine.isEmpty()) {
            report("no text-to-speech engine is installed (Debian: qt6-speech-speechd-plugin)");
            return;
        }
        m_tts = new QTextToSpeech(engine, this);
        if (m_tts->state() == QTextToSpeech::Error) {
            const QString why = m_tts->errorString();
            report(why.toStdString());
            return;
        }
        m_tts->setVolume(m_volume);
        connect(m_tts, &QTextToSpeech::errorOccurred, this,
                [this](QTextToSpeech::ErrorReason, const QString& why) { report(why.toStdString()); });
    }

    // From the game's thread: the line to read next, replacing one not yet read.
    void hand(std::optional<std::pair<QString, QString>> line)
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
        std::optional<std::pair<QString, QString>> line;
        {
            QMutexLocker lock(&m_mutex);
            m_handed = false;
            line = std::move(m_line);
            m_line.reset();
        }
        if (!m_tts || m_failed)
            return;
        if (m_tts->state() == QTextToSpeech::Speaking || m_tts->state() == QTextToSpeech::Paused)
            m_tts->stop();
        if (!line)
            return;
        const QLocale locale(line->second);
        if (m_tts->locale().language() != locale.language())
            m_tts->setLocale(locale);
        m_tts->say(line->first);
    }

    // Once per run: the game plays on without speech. A failed engine is let go of and never
    // deleted: Qt's speech-dispatcher engine connects again as it is destroyed, which would start
    // a speech server at the game's end and hold the end for a second.
    void report(const std::string& why)
    {
        if (m_failed)
            return;
        m_failed = true;
        if (m_tts) {
            m_tts->disconnect(this);
            m_tts->setParent(nullptr);
            m_tts = nullptr;
        }
        std::fprintf(stderr, "tobi-game: lines are not read aloud: %s\n", why.empty() ? "the speech engine failed" : why.c_str());
    }

    double m_volume;
    QTextToSpeech* m_tts = nullptr;  // a child: deleted with the speaker, unless it failed
    bool m_failed = false;
    QMutex m_mutex;
    bool m_handed = false;  // a readLatest is on its way
    std::optional<std::pair<QString, QString>> m_line;  // text and language; nothing: stop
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

void QtVoice::say(const std::string& text, const std::string& language)
{
    m_speaker->hand(std::pair{QString::fromStdString(text), QString::fromStdString(language)});
}

void QtVoice::stop() { m_speaker->hand(std::nullopt); }

} // namespace rt
