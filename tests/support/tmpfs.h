#pragma once
// A small file system of its own, to fill up for real: a tmpfs mounted on a fresh folder.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class SmallTmpfs {
public:
    explicit SmallTmpfs(int kib = 256, bool readOnly = false);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString error() const { return m_error; }
    // Fills the file system with a filler file so that exactly `pages` pages stay free.
    bool fillLeaving(int pages);
    // Removes the filler again.
    void release();
    // Mounts it again, read-only or writable, with what it holds.
    bool setReadOnly(bool readOnly);

    // Mounting needs root: without it the test is skipped, unless CI=true.
    static bool canMount();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

// A folder nobody can write, root included where it can be had (a read-only mount); without
// root, a folder without write permission.
class ReadOnlyFolder {
public:
    ReadOnlyFolder();
    ~ReadOnlyFolder();
    QString path() const { return m_mount ? m_mount->path() : m_dir.path(); }
    bool ok() const { return m_ok; }

private:
    std::unique_ptr<SmallTmpfs> m_mount;
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Binds `var` to a mounted SmallTmpfs of kib KiB; skips when not root and CI is unset, fails otherwise.
#define ZORV_REQUIRE_TMPFS(var, kib)                                                                \
    if (!SmallTmpfs::canMount()) {                                                                  \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                    \
            FAIL() << "a tmpfs mount needs root, and CI=true wants this test run";                  \
        else                                                                                        \
            GTEST_SKIP() << "not root: cannot mount a small tmpfs to fill";                         \
    }                                                                                               \
    SmallTmpfs var(kib);                                                                            \
    ASSERT_TRUE(var.mounted()) << var.error().toStdString()
