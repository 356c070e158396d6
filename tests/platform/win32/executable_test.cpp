// What Windows reads from the game's executable before it runs it: one
// application manifest (the supported versions, common controls 6, no
// elevation, per-monitor DPI awareness) and the version information that
// Explorer's Properties show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

namespace {

// The game's executable, relative to the folder the tests run in.
const wchar_t *const EXE = L"" QZ_QUARZEL_EXE;

// Maps the executable as a data file and image resource, so its resources can be read without
// running it; a failed ASSERT in SetUp leaves m_module null, which TearDown checks.
class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        m_module = ::LoadLibraryExW(EXE, nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr) << "cannot open quarzel.exe, error " << ::GetLastError();
    }
    void TearDown() override {
        if (m_module)
            ::FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
};

// Callback for EnumResourceNamesW: the LONG_PTR argument carries a pointer to an int counter, and
// returning TRUE keeps the enumeration going.
BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    ++*reinterpret_cast<int *>(count);
    return TRUE;
}

// Resource type 24 is RT_MANIFEST, and id 1 is the manifest Windows applies to an executable when
// it starts.
TEST_F(Executable, has_one_manifest_with_versions_common_controls_and_dpi_awareness) {
    int manifests = 0;
    ::EnumResourceNamesW(m_module, MAKEINTRESOURCEW(24), CountName,
                         reinterpret_cast<LONG_PTR>(&manifests));
    EXPECT_EQ(manifests, 1) << "a second manifest (the toolchain's default?) would win";
    HRSRC found = ::FindResourceW(m_module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest with id 1";
    // The resource data is not null-terminated, so the string takes its length from
    // SizeofResource.
    const char *data = static_cast<const char *>(::LockResource(::LoadResource(m_module, found)));
    const std::string manifest(data, ::SizeofResource(m_module, found));
    for (const char *want : {
             "{e2011457-1546-43c5-a5fe-008deee3d3f0}", // Vista
             "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // 7
             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // 8
             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // 8.1
             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // 10 and 11
             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
             "level=\"asInvoker\"",
             ">PerMonitorV2, PerMonitor</dpiAwareness>",
             ">true/pm</dpiAware>",
         })
        EXPECT_NE(manifest.find(want), std::string::npos) << want;
    EXPECT_EQ(manifest.find('@'), std::string::npos) << "a placeholder was left in";
}

TEST_F(Executable, version_information_says_1_3_quarzel_and_the_licence_holder) {
    DWORD ignored = 0;
    // Returns 0 when the file has no version resource; the second argument only receives a zero.
    DWORD size = ::GetFileVersionInfoSizeW(EXE, &ignored);
    ASSERT_GT(size, 0u) << "no version information";
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(EXE, 0, size, info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The root path "\\" yields the fixed VS_FIXEDFILEINFO block.
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    // MAKELONG(3, 1) puts 1 in the high word and 3 in the low one, i.e. version 1.3; a zero low
    // DWORD means the third and fourth parts are 0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(3, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(3, 1));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // Looks a string up under language 0409 (US English) and code page 04B0 (UTF-16), and gives
    // "(missing)" when it is absent, so a failed EXPECT shows that.
    auto text = [&](const wchar_t *name) {
        std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        wchar_t *value = nullptr;
        UINT chars = 0;
        if (!::VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void **>(&value), &chars))
            return std::wstring(L"(missing)");
        return std::wstring(value);
    };
    EXPECT_EQ(text(L"ProductName"), L"Quarzel");
    EXPECT_EQ(text(L"ProductVersion"), L"1.3");
    EXPECT_EQ(text(L"FileVersion"), L"1.3");
    EXPECT_EQ(text(L"OriginalFilename"), L"quarzel.exe");
    EXPECT_NE(text(L"FileDescription").find(L"Quarzel"), std::wstring::npos);
    // Putting L"" in front makes the narrow macro string into a wide literal by concatenation.
    EXPECT_EQ(text(L"CompanyName"), L"" QZ_LICENCE_HOLDER);
    std::wstring copyright = text(L"LegalCopyright");
    // rfind with a start of 0 returns 0 only when the string begins with the prefix.
    EXPECT_EQ(copyright.rfind(L"Copyright (c) ", 0), 0u) << copyright.c_str();
    EXPECT_NE(copyright.find(L"" QZ_LICENCE_HOLDER), std::wstring::npos);
}

} // namespace
