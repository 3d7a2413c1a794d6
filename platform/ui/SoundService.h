#pragma once

// Short event sounds of the tray programs: one sound at a time, started
// without waiting for its end; a new one cuts the last one off. Sound is a
// courtesy: a missing or unreadable file, or a machine without an audio
// device, gives silence, never a message.
//
// SoundEffectService plays through one QSoundEffect; RecordingSoundService is
// the fake that tests read.

#include <QObject>
#include <QString>
#include <QStringList>

class QSoundEffect;

namespace platform {

class SoundService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Stops the sound playing and starts the wave file `path`.
    virtual void play(const QString &path) = 0;
    virtual void stop() = 0;
};

class SoundEffectService : public SoundService
{
    Q_OBJECT
public:
    explicit SoundEffectService(QObject *parent = nullptr);
    ~SoundEffectService() override;

    void play(const QString &path) override;
    void stop() override;

private:
    QSoundEffect *m_effect;
};

class RecordingSoundService : public SoundService
{
    Q_OBJECT
public:
    using SoundService::SoundService;

    void play(const QString &path) override { m_played.append(path); }
    void stop() override { ++m_stops; }

    // The files asked for, in order.
    const QStringList &played() const { return m_played; }
    void clear() { m_played.clear(); }
    int stops() const { return m_stops; }

private:
    QStringList m_played;
    int m_stops = 0;
};

} // namespace platform
