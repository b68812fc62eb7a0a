// Load client for bench/server-load.sh: drives a running quibrant-server on 127.0.0.1 with held
// keep-alive connections, slow clients trickling request heads from many 127.0.x.y addresses,
// normal requests throughout, and bursts of connections above the connection limit; samples the
// server's memory from /proc. Loopback only, bounded in count and time. Prints figures; exits 1
// when a normal request hung or was answered late, or memory grew across the bursts.
import net from 'node:net';
import fs from 'node:fs';

const args = Object.fromEntries(process.argv.slice(2).map((a) => a.replace(/^--/, '').split('=')));
const port = Number(args.port);
const pid = Number(args.pid);
const long = 'long' in args;
const cfg = {
  keepAlive: 300,
  slow: 1000,
  slowSeconds: long ? 60 : 14,  // how long the slow clients keep trickling (the head deadline is 10 s)
  burstRounds: long ? 10 : 3,
  burstSize: 1500,              // above the default limit of 1024
  answerLimitMs: 1000,          // a normal request must be answered (or refused) within this
  hungMs: 5000,                 // no answer by then counts as hanging
};
const HOST = '127.0.0.1';
const head = (path, close) => `GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\n${close ? 'Connection: close\r\n' : ''}\r\n`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const rssKiB = () => Number((fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/) || [0, 0])[1]);
const maxOf = (xs) => xs.reduce((a, b) => (b > a ? b : a), -Infinity);
const pct = (xs, p) => (xs.length ? Float64Array.from(xs).sort()[Math.min(xs.length - 1, Math.floor(xs.length * p))] : NaN);
let sourceCounter = 0;
// Slow clients spread over 127.0.1.0 - 127.0.4.255: a handful per address, under the per-address limit.
const slowSource = () => { const n = sourceCounter++ % 1000; return `127.0.${1 + (n >> 8)}.${n & 255}`; };

// One request on a fresh connection: 'ok', 'refused' (503), 'failed' (reset or closed without an
// answer) or 'hung'; with the time to the first byte of the answer.
function oneRequest(path, localAddress = '127.0.0.1') {
  return new Promise((resolve) => {
    const start = performance.now();
    let data = '';
    let done = false;
    const finish = (outcome) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      socket.destroy();
      resolve({ outcome, ms: performance.now() - start });
    };
    const socket = net.connect({ host: HOST, port, localAddress }, () => socket.write(head(path, true)));
    const timer = setTimeout(() => finish('hung'), cfg.hungMs);
    socket.on('data', (chunk) => {
      data += chunk;
      if (data.length >= 12) finish(data.startsWith('HTTP/1.1 200') ? 'ok' : data.startsWith('HTTP/1.1 503') ? 'refused' : 'failed');
    });
    socket.on('error', () => finish('failed'));
    socket.on('close', () => finish('failed'));
  });
}

function tally(results) {
  const count = (o) => results.filter((r) => r.outcome === o).length;
  const answered = results.filter((r) => r.outcome === 'ok' || r.outcome === 'refused').map((r) => r.ms);
  return { n: results.length, ok: count('ok'), refused: count('refused'), failed: count('failed'), hung: count('hung'),
           p50: pct(answered, 0.5), p99: pct(answered, 0.99), max: answered.length ? maxOf(answered) : NaN };
}
const fmt = (t) => `${t.n} sent: ${t.ok} answered 200, ${t.refused} refused 503, ${t.failed} failed, ${t.hung} hung; ` +
  `answer ms p50 ${t.p50?.toFixed(1)} p99 ${t.p99?.toFixed(1)} max ${t.max?.toFixed(1)}`;

// Keep-alive connections that ask again every 3 s, reconnecting when the server sheds one.
function holdKeepAlive(index, state) {
  const open = () => {
    if (state.stop) return;
    const socket = net.connect({ host: HOST, port, localAddress: `127.0.0.${2 + (index % 10)}` });
    let answers = 0;
    socket.on('connect', () => { state.connected++; socket.write(head('/index.html', false)); });
    socket.on('data', (chunk) => {
      const n = chunk.toString('latin1').split('HTTP/1.1 ').length - 1;
      answers += n; state.answers += n;
    });
    const ask = setInterval(() => socket.write(head('/index.html', false)), 3000);
    socket.on('error', () => {});
    socket.on('close', () => { clearInterval(ask); if (!state.stop) { state.reconnects++; setTimeout(open, 100); } });
    state.sockets.add(socket);
  };
  open();
}

// A slow client: the request line, then one header line every 4 s, never the blank line; it
// comes back at once when closed unless told to stop.
function trickle(state) {
  const socket = net.connect({ host: HOST, port, localAddress: slowSource() });
  const opened = performance.now();
  let line = 0;
  socket.on('connect', () => { state.open++; socket.write('GET /index.html HTTP/1.1\r\n'); });
  const drip = setInterval(() => socket.write(`X-Slow-${line++}: x\r\n`), 4000);
  socket.on('error', () => {});
  socket.on('data', () => { state.answered++; });
  socket.on('close', () => {
    clearInterval(drip);
    state.closedAfter.push(performance.now() - opened);
    if (!state.stop && state.reconnect) setTimeout(() => trickle(state), 50);
  });
  state.sockets.add(socket);
}

async function main() {
  const samples = [];
  const sampler = setInterval(() => samples.push(rssKiB()), 250);
  const rssStart = rssKiB();
  console.log(`server-load: quibrant-server pid ${pid} on ${HOST}:${port}, ${long ? 'long' : 'short'} run, RSS at start ${rssStart} KiB`);

  // Below the limits and without other load, only the head deadline closes slow clients.
  const lone = { stop: false, reconnect: false, open: 0, answered: 0, closedAfter: [], sockets: new Set() };
  for (let i = 0; i < 200; i++) trickle(lone);
  await sleep(12000);
  const loneClosed = lone.closedAfter.map((ms) => ms / 1000);

  const ka = { stop: false, connected: 0, answers: 0, reconnects: 0, sockets: new Set() };
  for (let i = 0; i < cfg.keepAlive; i++) holdKeepAlive(i, ka);
  await sleep(1000);

  const slow = { stop: false, reconnect: true, open: 0, answered: 0, closedAfter: [], sockets: new Set() };
  for (let i = 0; i < cfg.slow; i++) trickle(slow);
  await sleep(500);

  // Normal requests every 100 ms while the slow clients trickle.
  const normal = [];
  const slowEnd = performance.now() + cfg.slowSeconds * 1000;
  while (performance.now() < slowEnd) {
    normal.push(oneRequest('/index.html'));
    await sleep(100);
  }
  const normalTally = tally(await Promise.all(normal));
  const rssSlow = rssKiB();

  // Bursts above the limit, slow clients and keep-alive connections still on.
  const bursts = [];
  const rssAfterBurst = [];
  for (let round = 0; round < cfg.burstRounds; round++) {
    const burst = [];
    for (let i = 0; i < cfg.burstSize; i++) burst.push(oneRequest(i % 2 ? '/big.bin' : '/index.html', `127.0.5.${i % 250}`));
    bursts.push(tally(await Promise.all(burst)));
    await sleep(1500);
    rssAfterBurst.push(rssKiB());
  }

  ka.stop = slow.stop = true;
  for (const s of [...ka.sockets, ...slow.sockets]) s.destroy();
  await sleep(3000);  // lingering closes end within 2 s
  const rssEnd = rssKiB();
  clearInterval(sampler);

  const closed = slow.closedAfter.map((ms) => ms / 1000);
  console.log(`limits: server defaults (1024 connections, 64 per address, 10 s for a whole head, 32 KiB heads)`);
  console.log(`head deadline: ${lone.closedAfter.length} of 200 slow clients alone closed by the server, s after opening: ` +
    `min ${loneClosed.length ? Math.min(...loneClosed).toFixed(1) : '-'} p50 ${pct(loneClosed, 0.5)?.toFixed(1)} max ${loneClosed.length ? maxOf(loneClosed).toFixed(1) : '-'}`);
  console.log(`keep-alive: ${cfg.keepAlive} held, ${ka.answers} answers on them, ${ka.reconnects} reconnects after being shed or timed out`);
  console.log(`slow clients: ${cfg.slow} trickling one header line per 4 s from 1000 addresses and reconnecting at once, ${closed.length} closed by the server ` +
    `(s after opening: p50 ${pct(closed, 0.5)?.toFixed(1)} max ${closed.length ? maxOf(closed).toFixed(1) : '-'}), ${slow.answered} got any bytes`);
  console.log(`normal requests during the trickle: ${fmt(normalTally)}`);
  bursts.forEach((t, i) => console.log(`burst ${i + 1} of ${cfg.burstSize}: ${fmt(t)}`));
  console.log(`RSS KiB: start ${rssStart}, after the trickle ${rssSlow}, after each burst ${rssAfterBurst.join(' ')}, ` +
    `peak ${maxOf(samples)}, end ${rssEnd}`);

  const problems = [];
  if (normalTally.hung || normalTally.failed) problems.push('a normal request hung or failed during the trickle');
  if (normalTally.max > cfg.answerLimitMs) problems.push(`a normal request took ${normalTally.max.toFixed(0)} ms`);
  if (bursts.some((t) => t.hung)) problems.push('a burst connection hung instead of being answered or refused');
  if (lone.closedAfter.length !== 200) problems.push('a lone slow client outlived the head deadline');
  // Hundreds of thousands of connections came and went: any state left behind per connection shows here.
  const growth = rssEnd - rssSlow;
  if (growth > 8 * 1024) problems.push(`RSS with every connection closed is ${growth} KiB above the RSS during the trickle`);
  console.log(problems.length ? `server-load: FAILED: ${problems.join('; ')}` : 'server-load: passed');
  process.exit(problems.length ? 1 : 0);
}

main();
