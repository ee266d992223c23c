#pragma once

#include <string>

// The sample chat the gallery shows: the signed-in user "1" talking with
// 好友1 (id "11", avatar "face1.bmp"), a stored history of messages with
// emoticons, a link, long Latin text, a received image and a received
// file, and the received-file records whose addresses lie on the demo
// server's chat files.
namespace ChatGallerySamples {

inline constexpr const char* kOwner = "1";
inline constexpr const char* kFriend = "11";
inline constexpr const char* kFilesUrl = "http://www.example.com/juyue-sample/files/";

// File ids (record keys, in the order they are stored).
inline constexpr int kTextFile = 1;
inline constexpr int kPageFile = 2;
inline constexpr int kPdfFile = 3;
inline constexpr int kMissingFile = 4;

// Fills the chat store and the records; once per home.
void seed();

// Stores the record of an image that arrives later ("later.png") and
// announces its title, written in capitals, as the chat receive path would.
void announceLaterImage();

}  // namespace ChatGallerySamples
