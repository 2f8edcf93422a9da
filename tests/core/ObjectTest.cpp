/*
 * Checks the runtime class system and the exceptions built on it. The DECLARE and IMPLEMENT macros
 * give each class a CRuntimeClass record that links to its base and is registered by name, which
 * serves type tests and creation by name. Exceptions use the same records: they are thrown as
 * pointers, caught by base type and released with Delete. Their messages come from the string
 * table and reach the user through the message box handler, which one test replaces for a while.
 */
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Has type information but no creation function, so it can be found by name yet not created by
// name.
class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal {
    // DYNCREATE adds a creation function on top of the type information, which is what lets
    // CreateObject build the class from its name.
    DECLARE_DYNCREATE(CDog)
};
// The second argument becomes the link to the base that IsKindOf and IsDerivedFrom walk, so it
// must name the real direct base.
IMPLEMENT_DYNCREATE(CDog, CAnimal)

class CPuppy : public CDog {
    DECLARE_DYNCREATE(CPuppy)
};
IMPLEMENT_DYNCREATE(CPuppy, CDog)

class CCat : public CAnimal {
    // A sibling of CDog: both share CAnimal, yet neither is a kind of the other.
    DECLARE_DYNCREATE(CCat)
};
IMPLEMENT_DYNCREATE(CCat, CAnimal)

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain)
{
    struct Case {
        CRuntimeClass* of;
        CRuntimeClass* asked;
        bool expected;
    };
    // The relation runs one way, from the derived class up: CPuppy is a CDog, CDog is no CPuppy. A
    // class counts as a kind of itself.
    const Case cases[] = {
        {RUNTIME_CLASS(CPuppy), RUNTIME_CLASS(CPuppy), true},
        {RUNTIME_CLASS(CPuppy), RUNTIME_CLASS(CDog), true},
        {RUNTIME_CLASS(CPuppy), RUNTIME_CLASS(CAnimal), true},
        {RUNTIME_CLASS(CPuppy), RUNTIME_CLASS(CObject), true},
        {RUNTIME_CLASS(CDog), RUNTIME_CLASS(CPuppy), false},
        {RUNTIME_CLASS(CCat), RUNTIME_CLASS(CDog), false},
        {RUNTIME_CLASS(CFileException), RUNTIME_CLASS(CException), true},
        {RUNTIME_CLASS(CException), RUNTIME_CLASS(CFileException), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.of->m_lpszClassName) + " / " + c.asked->m_lpszClassName);
        // CreateObject gives null for a class without a creation function; such a case is checked
        // through the class record alone.
        std::unique_ptr<CObject> made(c.of->CreateObject());
        if (made) {
            EXPECT_EQ(bool(made->IsKindOf(c.asked)), c.expected);
        }
        EXPECT_EQ(bool(c.of->IsDerivedFrom(c.asked)), c.expected);
    }
}

TEST(RuntimeClass, CreationByName)
{
    // The caller owns the created object, hence the unique_ptr.
    std::unique_ptr<CObject> puppy(CRuntimeClass::CreateObject("CPuppy"));
    ASSERT_NE(puppy, nullptr);
    EXPECT_EQ(puppy->GetRuntimeClass(), RUNTIME_CLASS(CPuppy));
    EXPECT_STREQ(puppy->GetRuntimeClass()->m_lpszClassName, "CPuppy");
    EXPECT_EQ(puppy->GetRuntimeClass()->m_nObjectSize, int(sizeof(CPuppy)));
    // DYNCREATE alone does not make a class serializable.
    EXPECT_FALSE(puppy->IsSerializable());

    EXPECT_EQ(CRuntimeClass::FromName("CCat"), RUNTIME_CLASS(CCat));
    EXPECT_EQ(CRuntimeClass::FromName("CFileException"), RUNTIME_CLASS(CFileException));
    // Names compare exactly; a class without a creation function makes nothing.
    EXPECT_EQ(CRuntimeClass::FromName("cpuppy"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CNoSuchClass"), nullptr);
    // Found but not creatable: the null on the next line comes from the missing creation function,
    // not from an unknown name.
    EXPECT_NE(CRuntimeClass::FromName("CAnimal"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("CAnimal"), nullptr);
}

TEST(RuntimeClass, RegisteringTwiceKeepsOneEntry)
{
    // Static because the registry keeps the pointer, as the lookup below shows by returning this
    // same address; an automatic object would leave it dangling after the test.
    static CRuntimeClass lateClass = {"CLateClass", int(sizeof(CObject)), 0xFFFF, nullptr,
                                      RUNTIME_CLASS(CObject), nullptr};
    EXPECT_EQ(CRuntimeClass::FromName("CLateClass"), nullptr);
    AfxRegisterClass(&lateClass);
    // Linking the same record in again could make it its own successor, and a search would then
    // lose the older classes or never end. The two lookups at the end would show that.
    AfxRegisterClass(&lateClass);
    EXPECT_EQ(CRuntimeClass::FromName("CLateClass"), &lateClass);
    // The list stays whole: classes registered before are still found.
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("CPuppy"), RUNTIME_CLASS(CPuppy));
}

// ---------------------------------------------------------------------------
// Exceptions

TEST(Exceptions, ThrownAsPointersAndCaughtByAnyBase)
{
    struct Case {
        // A function rather than a ready exception, so that the throw happens inside the try block
        // below.
        std::function<void()> raise;
        const char* className;
    };
    const Case cases[] = {
        {[] { AfxThrowFileException(CFileException::diskFull, 28, "a.txt"); }, "CFileException"},
        {[] { AfxThrowArchiveException(CArchiveException::badSchema); }, "CArchiveException"},
        {[] { AfxThrowMemoryException(); }, "CMemoryException"},
        {[] { AfxThrowUserException(); }, "CUserException"},
        {[] { AfxThrowResourceException(); }, "CResourceException"},
        {[] { AfxThrowNotSupportedException(); }, "CNotSupportedException"},
        {[] { throw new CFileException(CFileException::endOfFile); }, "CFileException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        bool caught = false;
        try {
            c.raise();
        } catch (CException* e) {
            caught = true;
            // The report picks its text by this name.
            EXPECT_STREQ(e->GetRuntimeClass()->m_lpszClassName, c.className);
            // Delete frees the exceptions made with new and leaves the shared memory exception
            // alone, so a handler need not know which kind it caught.
            e->Delete();
        }
        EXPECT_TRUE(caught);
    }
    // The memory exception is shared and survives Delete.
    for (int i = 0; i < 2; ++i) {
        // Two rounds, because only a second throw shows that the first Delete left the shared
        // object usable.
        try {
            AfxThrowMemoryException();
        } catch (CMemoryException* e) {
            EXPECT_FALSE(e->m_bAutoDelete);
            e->Delete();
        }
    }
}

CString Message(const CException& e, UINT size = 256)
{
    std::vector<char> buf(size, 'X');
    UINT help = 99;
    if (!e.GetErrorMessage(buf.data(), size, &help))
        return CString("<none>");
    EXPECT_EQ(help, 0u);
    return CString(buf.data());
}

TEST(Exceptions, MessagesComeFromTheStringTable)
{
    struct Case {
        std::shared_ptr<CException> e;
        const char* utf8;
    };
    // The file name is inserted as GBK bytes: D6 D0 is 中, so the text becomes 文件中.txt未找到！. The
    // causes without a name here have texts that need none, and the cause none has no message at
    // all.
    const Case cases[] = {
        {std::make_shared<CFileException>(CFileException::generic), "文件操作失败！"},
        {std::make_shared<CFileException>(CFileException::fileNotFound, 2, "\xD6\xD0.txt"), "文件中.txt未找到！"},
        {std::make_shared<CFileException>(CFileException::endOfFile, -1, "b.dat"), "已到文件b.dat的末尾！"},
        {std::make_shared<CFileException>(CFileException::sharingViolation), "SHARE.EXE 未装载，或共享区域已锁住！"},
        {std::make_shared<CFileException>(CFileException::none), "<none>"},
        {std::make_shared<CArchiveException>(CArchiveException::generic), "文档序列化未知错误。"},
        {std::make_shared<CArchiveException>(CArchiveException::badSchema), "序列化错误：类的版本不对。"},
        {std::make_shared<CMemoryException>(), "内存空间不够！"},
        {std::make_shared<CResourceException>(), "资源异常！"},
        {std::make_shared<CNotSupportedException>(), "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Message(*c.e), CString::FromUtf8(c.utf8));
    }
}

TEST(Exceptions, ShortBuffersNeverEndInHalfACharacter)
{
    const CMemoryException e; // 内存空间不够！: seven double-byte characters
    // Size 6 leaves 5 bytes beside the terminator: two characters take 4, and the fifth byte would
    // be half of the third. Size 5 fits the same two exactly. Size 2 leaves one byte, too few for
    // a character, so the text is empty but the call still succeeds.
    EXPECT_EQ(Message(e, 6), CString::FromUtf8("内存"));
    EXPECT_EQ(Message(e, 5), CString::FromUtf8("内存"));
    EXPECT_EQ(Message(e, 2), CString(""));
}

TEST(Exceptions, ReportErrorShowsTheMessageOrTheFallback)
{
    std::vector<MessageBoxRequest> shown;
    // Kept so that it can be put back: the handler is one setting for the whole process.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(r);
        return IDOK;
    });
    CFileException file(CFileException::accessDenied, 13, "x");
    // The handler's answer is returned as the result of ReportError.
    EXPECT_EQ(file.ReportError(), IDOK);
    CNotSupportedException unsupported;
    // This class has no message of its own, so the fallback text is shown instead.
    unsupported.ReportError();
    CUserException user;
    EXPECT_EQ(user.ReportError(), 0);
    // Restored before the ASSERT below, which leaves the function when it fails; the handler
    // refers to the local vector and must not outlive it.
    SetMessageBoxHandler(previous);

    ASSERT_EQ(shown.size(), 2u); // the user exception stays silent
    EXPECT_EQ(shown[0].text, CString::FromUtf8("文件x不能存取！"));
    EXPECT_EQ(shown[1].text, CString::FromUtf8("未知异常！"));
}

TEST(Exceptions, ErrnoMapsToFileCauses)
{
    struct Case {
        int err;
        int cause;
    };
    // Several codes share one cause: a name too long and a path part that is no directory both
    // give badPath. 0 means no error and gives none, while a code without a cause of its own, such
    // as EINVAL, gives generic.
    const Case cases[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EISDIR, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {ENOSPC, CFileException::diskFull},
        {EDQUOT, CFileException::diskFull},
        // Another program's lock is not ours: no sharing violation from errno alone.
        {EWOULDBLOCK, CFileException::generic},
        {EINVAL, CFileException::generic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(CFileException::OsErrorToException(c.err), c.cause);
    }
}

} // namespace
